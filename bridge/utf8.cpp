/*
 * Decodes strict UTF-8 one code point at a time. is_valid_utf8 walks a whole string with it, and
 * repair_utf8 rebuilds a string, replacing each byte at which no valid sequence starts.
 */
#include "bridge/utf8.hpp"

namespace corvane::bridge {

std::optional<CodePoint> decode_utf8(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return CodePoint{lead, 1};
  std::size_t length = 0;
  char32_t value = 0;
  // The second byte's range carries the rules against overlong forms, surrogates and values past
  // U+10FFFF (RFC 3629, section 4).
  unsigned char low = 0x80, high = 0xBF;
  // Lead bytes 0x80-0xC1 (continuation bytes and overlong two-byte forms) and 0xF5-0xFF fall
  // through to the final else. For E2 82 AC the value goes 0x02, then 0x82, then 0x20AC, with
  // length 3.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return std::nullopt;
  }
  if (text.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char b = byte(i);
    if (i == 1 ? (b < low || b > high) : (b < 0x80 || b > 0xBF)) return std::nullopt;
    value = (value << 6) | (b & 0x3F);
  }
  return CodePoint{value, length};
}

bool is_valid_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const auto point = decode_utf8(text.substr(i));
    if (!point) return false;
    i += point->length;
  }
  return true;
}

std::string repair_utf8(std::string_view text) {
  if (is_valid_utf8(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 8);
  std::size_t i = 0;
  while (i < text.size()) {
    if (const auto point = decode_utf8(text.substr(i))) {
      out.append(text.substr(i, point->length));
      i += point->length;
      continue;
    }
    out.append("\xEF\xBF\xBD");
    // Only one byte is skipped per failure, so E2 82 41 becomes two U+FFFD and then "A": the stray
    // 82 is retried on its own and fails as well.
    ++i;
  }
  return out;
}

}  // namespace corvane::bridge
