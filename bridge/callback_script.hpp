#pragma once
// The scripts the message transport evaluates in a page to hand it answers. Each one calls the
// page's `runCallback` (or `invoke` for queued data) on the bridge global object.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/request.hpp"

namespace corvane::bridge {

// Past this many bytes a JSON object or array is handed to `JSON.parse` as a string: engines
// parse JSON text faster than the same value written as a script literal.
inline constexpr std::size_t kJsonParseThreshold = 10240;

// `text` as a single-quoted script string literal: backslash, quote, line breaks, U+2028, U+2029
// and the other control characters escaped.
std::string single_quoted_literal(std::string_view text);

// The script expression for a JSON text: the text itself, or `JSON.parse('...')` when it is longer
// than kJsonParseThreshold and starts with `{` or `[`.
std::string json_expression(std::string_view json_text);

// `[1,2,3]`: bytes as the JSON array of their values.
std::string byte_array_json(const Bytes& bytes);

// `new Uint8Array([1,2,3]).buffer`.
std::string array_buffer_expression(const Bytes& bytes);

// Calls `runCallback(id, <expression>)`.
std::string run_callback_script(std::uint32_t id, std::string_view expression);

// Calls `runCallback(id, {message: <expression>, index: <index>})`: one message of a channel.
std::string channel_message_script(std::uint32_t id, std::string_view expression,
                                   std::uint64_t index);

// Fetches queued data `data_id` with the channel plugin's fetch command, then runs `id` with the
// answer (as a channel message with `index` when given); failures go to the page console.
std::string fetch_script(std::uint32_t data_id, std::uint32_t id,
                         std::optional<std::uint64_t> index);

// Writes `text` to the page console as an error.
std::string console_error_script(std::string_view text);

}  // namespace corvane::bridge
