#pragma once
// A channel through which a command streams messages to the page that called it. The page passes
// it as an argument "__CHANNEL__:<callback id>"; each message reaches that callback as
// {message, index}, with index counting the channel's messages from 0.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "bridge/channel_queue.hpp"
#include "bridge/request.hpp"
#include "bridge/webview_port.hpp"
#include "config/error.hpp"

namespace corvane::bridge {

inline constexpr std::string_view kChannelPrefix = "__CHANNEL__:";

// The callback id of a channel argument.
Result<std::uint32_t> parse_channel_argument(const Json& value);

class Channel {
 public:
  // `queue` must outlive the channel; `webview` is kept alive by it.
  Channel(std::uint32_t id, std::shared_ptr<WebviewPort> webview, ChannelQueue& queue);
  static Result<Channel> from_argument(const Json& value, std::shared_ptr<WebviewPort> webview,
                                       ChannelQueue& queue);

  std::uint32_t id() const { return state_->id; }

  // Sends one message, from any thread. Copies of a channel share its message count.
  void send_json(std::string json_text) const;
  void send_raw(Bytes bytes) const;

 private:
  struct State {
    std::uint32_t id;
    std::shared_ptr<WebviewPort> webview;
    ChannelQueue& queue;
    std::atomic<std::uint64_t> next_index{0};
  };
  void send(Answer message) const;
  std::shared_ptr<State> state_;
};

}  // namespace corvane::bridge
