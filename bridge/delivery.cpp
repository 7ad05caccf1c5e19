/*
 * Turns one answer into the script that hands it to the page, then evaluates that script in the
 * web view. deliver_answer chooses a path by answer kind. Failures, and answers that may not use
 * the channel, are written straight into the script through direct_script. JSON objects and arrays
 * and raw bytes go through callback_channel_script, which writes them inline when small or queues
 * them in the ChannelQueue and returns a script that makes the page fetch them. If no script can
 * be built, the error callback is run with the failure text instead.
 */
#include "bridge/delivery.hpp"

#include <utility>

#include "bridge/callback_script.hpp"
#include "bridge/utf8.hpp"

namespace corvane::bridge {

namespace {

// Looks only at the first byte: `{"a":1}` and `[1]` qualify, while `42`, `"x"` or text with a
// leading space do not.
bool is_object_or_array(std::string_view json) {
  return !json.empty() && (json.front() == '{' || json.front() == '[');
}

// The checks run in order, so empty text reports emptiness and is never tested as UTF-8.
Result<void> check_writable(std::string_view json) {
  if (json.empty()) return fail("the answer is empty");
  if (!is_valid_utf8(json)) return fail("the answer is not valid UTF-8");
  return {};
}

}  // namespace

Result<std::string> direct_script(std::uint32_t id, std::string_view json) {
  if (auto ok = check_writable(json); !ok) return std::unexpected(std::move(ok.error()));
  return run_callback_script(id, json_expression(json));
}

Result<std::string> callback_channel_script(ChannelQueue& queue, std::uint32_t id, Answer answer,
                                            std::optional<std::uint64_t> index) {
  // With an index the value goes out as one message of a streaming channel; without one the
  // callback is run with it plainly.
  const auto write = [&](std::string_view expression) {
    return index ? channel_message_script(id, expression, *index)
                 : run_callback_script(id, expression);
  };
  if (answer.kind == Answer::Kind::Raw) {
    // The bound is exclusive: 1023 bytes go inline as an ArrayBuffer expression, 1024 are queued.
    if (answer.raw.size() < kDirectRawLimit) return write(array_buffer_expression(answer.raw));
  } else {
    // Raw bytes skip this check; only JSON text must be writable into a script.
    if (auto ok = check_writable(answer.json); !ok) return std::unexpected(std::move(ok.error()));
    // The bound is inclusive: 8191 bytes of JSON go inline, 8192 are queued.
    if (answer.json.size() <= kDirectJsonMax) return write(answer.json);
  }
  // The answer is moved into the queue and the page later fetches it by data_id.
  const std::uint32_t data_id = queue.push(std::move(answer));
  return fetch_script(data_id, id, index);
}

void deliver_answer(WebviewPort& webview, ChannelQueue& queue, std::uint32_t callback,
                    std::uint32_t error, bool channel_allowed, Answer answer) {
  Result<std::string> script;
  switch (answer.kind) {
    case Answer::Kind::Json:
      // JSON scalars are written directly even when the channel is allowed.
      if (channel_allowed && is_object_or_array(answer.json)) {
        script = callback_channel_script(queue, callback, std::move(answer), std::nullopt);
      } else {
        script = direct_script(callback, answer.json);
      }
      break;
    case Answer::Kind::Raw:
      if (channel_allowed) {
        script = callback_channel_script(queue, callback, std::move(answer), std::nullopt);
      } else {
        // Without the channel, raw bytes are turned into JSON text and written inline at any size.
        script = direct_script(callback, byte_array_json(answer.raw));
      }
      break;
    case Answer::Kind::Failure:
      // Failures always go to the error callback, written directly and never queued.
      script = direct_script(error, answer.json);
      break;
  }
  if (!script) {
    // The replace handler keeps invalid UTF-8 in the failure text from throwing, so every call
    // evaluates exactly one script.
    script = run_callback_script(
        error, Json(script.error().text).dump(-1, ' ', false, Json::error_handler_t::replace));
  }
  webview.evaluate_script(std::move(*script));
}

}  // namespace corvane::bridge
