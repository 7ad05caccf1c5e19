/*
 * Turns a command's channel argument into its callback id and sends messages to that callback.
 * Every Channel holds a shared State, so copies share one id, webview, queue and atomic index
 * counter. send numbers each message, has callback_channel_script build the script, and evaluates
 * that script in the webview. If the script cannot be built, it evaluates a console error instead.
 */
#include "bridge/channel.hpp"

#include <utility>

#include "bridge/callback_script.hpp"
#include "bridge/delivery.hpp"
#include "bridge/header_value.hpp"

namespace corvane::bridge {

// Example: "__CHANNEL__:42" gives 42. A non-string, a missing prefix or a bad decimal tail each
// give a distinct error text.
Result<std::uint32_t> parse_channel_argument(const Json& value) {
  if (!value.is_string()) {
    return fail("invalid channel value " +
                value.dump(-1, ' ', false, Json::error_handler_t::replace) +
                ", expected a string in the `" + std::string(kChannelPrefix) + "ID` format");
  }
  const auto& text = value.get_ref<const std::string&>();
  if (!text.starts_with(kChannelPrefix)) return fail("invalid channel string");
  const auto id = parse_decimal_u32(std::string_view(text).substr(kChannelPrefix.size()));
  if (!id) return fail("invalid channel ID");
  return *id;
}

Channel::Channel(std::uint32_t id, std::shared_ptr<WebviewPort> webview, ChannelQueue& queue)
    : state_(std::make_shared<State>(id, std::move(webview), queue)) {}

Result<Channel> Channel::from_argument(const Json& value, std::shared_ptr<WebviewPort> webview,
                                       ChannelQueue& queue) {
  auto id = parse_channel_argument(value);
  if (!id) return std::unexpected(std::move(id.error()));
  return Channel(*id, std::move(webview), queue);
}

void Channel::send_json(std::string json_text) const {
  send(Answer::ok_json(std::move(json_text)));
}

void Channel::send_raw(Bytes bytes) const {
  send(Answer::ok_raw(std::move(bytes)));
}

void Channel::send(Answer message) const {
  // fetch_add gives every send its own index, even across threads; relaxed order is enough because
  // only uniqueness matters, not ordering against other memory.
  const std::uint64_t index = state_->next_index.fetch_add(1, std::memory_order_relaxed);
  auto script = callback_channel_script(state_->queue, state_->id, std::move(message), index);
  state_->webview->evaluate_script(script ? std::move(*script)
                                          : console_error_script(script.error().text));
}

}  // namespace corvane::bridge
