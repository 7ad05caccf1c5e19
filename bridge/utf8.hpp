#pragma once
// Strict UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing above U+10FFFF. Pages may send
// any bytes, and JSON text and page scripts must never carry invalid sequences.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::bridge {

struct CodePoint {
  char32_t value;
  std::size_t length;  // bytes taken from the input
};

// Decodes the code point at the start of `text`; nothing when the sequence there is invalid or cut
// short.
std::optional<CodePoint> decode_utf8(std::string_view text);

bool is_valid_utf8(std::string_view text);

// `text` with each byte that starts no valid sequence replaced by U+FFFD.
std::string repair_utf8(std::string_view text);

}  // namespace corvane::bridge
