#pragma once
// Answers too large to be written into a script wait here until the page fetches them with the
// channel plugin's fetch command. Shared between the threads that queue answers and the web view's
// thread that fetches them.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "bridge/request.hpp"

namespace corvane::bridge {

class ChannelQueue {
 public:
  // Queues a success answer (JSON text or raw bytes) under a fresh data id.
  std::uint32_t push(Answer answer);
  // Removes and returns the entry: each entry can be fetched once.
  std::optional<Answer> take(std::uint32_t id);
  std::size_t size() const;

 private:
  std::atomic<std::uint32_t> next_id_{0};
  mutable std::mutex mutex_;
  std::unordered_map<std::uint32_t, Answer> entries_;
};

}  // namespace corvane::bridge
