#include "bridge/channel_queue.hpp"

#include <utility>

namespace corvane::bridge {

std::uint32_t ChannelQueue::push(Answer answer) {
  const std::uint32_t id = next_id_.fetch_add(1, std::memory_order_relaxed);
  std::lock_guard lock(mutex_);
  // After 2^32 entries the ids come round again; an entry still waiting under a reused id was
  // abandoned by its page long ago, so the newer answer takes its place.
  entries_.insert_or_assign(id, std::move(answer));
  return id;
}

std::optional<Answer> ChannelQueue::take(std::uint32_t id) {
  std::lock_guard lock(mutex_);
  const auto it = entries_.find(id);
  if (it == entries_.end()) return std::nullopt;
  Answer answer = std::move(it->second);
  entries_.erase(it);
  return answer;
}

std::size_t ChannelQueue::size() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

}  // namespace corvane::bridge
