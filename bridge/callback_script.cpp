/*
 * Builds the script text that the message transport evaluates in a page. Escaping helpers
 * (single_quoted_literal, json_string) feed json_expression and console_error_script, and
 * byte_array_json feeds array_buffer_expression. run_callback_script is the base call that
 * channel_message_script wraps. fetch_script chains an `invoke` of the channel fetch command into
 * one of those two. All calls go through global_member, so every script addresses the bridge
 * global object on `window`.
 */
#include "bridge/callback_script.hpp"

#include <array>
#include <cstring>

#include "bridge/names.hpp"
#include "bridge/utf8.hpp"

namespace corvane::bridge {

namespace {

// repair_utf8 runs before the Json value is made, and the dump is compact (indent -1), keeps
// non-ASCII as is and replaces invalid UTF-8, so the result is always a double-quoted JSON string
// literal.
std::string json_string(std::string_view text) {
  return Json(repair_utf8(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Example: member "invoke" gives "window." + kGlobalObject + ".invoke".
std::string global_member(std::string_view member) {
  std::string out = "window.";
  out.append(kGlobalObject).push_back('.');
  out.append(member);
  return out;
}

// The decimal text of every byte value, for writing byte arrays without formatting calls.
struct ByteDigits {
  // Each value keeps its digits in a fixed 4-char slot, so byte_array_json can copy 4 bytes
  // without branching; length says how many count, e.g. 7 gives "7" with length 1 and 255 gives
  // "255" with length 3.
  std::array<std::array<char, 4>, 256> text{};
  std::array<unsigned char, 256> length{};
  constexpr ByteDigits() {
    for (int v = 0; v < 256; ++v) {
      int n = 0;
      if (v >= 100) text[v][n++] = static_cast<char>('0' + v / 100);
      if (v >= 10) text[v][n++] = static_cast<char>('0' + v / 10 % 10);
      text[v][n++] = static_cast<char>('0' + v % 10);
      length[v] = static_cast<unsigned char>(n);
    }
  }
};
constexpr ByteDigits kByteDigits;

}  // namespace

// Unescaped bytes are copied in runs by flush, from `plain` up to the escaped character. Example:
// a'b flushes "a", appends \' and moves plain to 2, and the final flush adds "b", giving 'a\'b'.
// The reserve adds one sixteenth for escapes plus the two quotes.
std::string single_quoted_literal(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16 + 2);
  out.push_back('\'');
  std::size_t plain = 0;  // start of the run not yet copied
  const auto flush = [&](std::size_t end) { out.append(text.substr(plain, end - plain)); };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const char* escape = nullptr;
    char hex[5];
    std::size_t skip = 1;
    if (c == '\\') {
      escape = "\\\\";
    } else if (c == '\'') {
      escape = "\\'";
    } else if (c == '\n') {
      escape = "\\n";
    } else if (c == '\r') {
      escape = "\\r";
    } else if (c < 0x20) {
      static constexpr char kHex[] = "0123456789abcdef";
      // Example: byte 0x01 becomes the four characters \x01.
      hex[0] = '\\', hex[1] = 'x', hex[2] = kHex[c >> 4], hex[3] = kHex[c & 15], hex[4] = '\0';
      escape = hex;
    } else if (c == 0xE2 && i + 2 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) == 0x80 &&
               (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
      // U+2028 and U+2029 end a line inside a literal in older engines.
      escape = static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
      skip = 3;
    }
    if (escape == nullptr) continue;
    flush(i);
    out.append(escape);
    // Together with the loop's ++i, this steps past all `skip` bytes of an escaped sequence; plain
    // then marks the first byte not yet copied.
    i += skip - 1;
    plain = i + 1;
  }
  flush(text.size());
  out.push_back('\'');
  return out;
}

std::string json_expression(std::string_view json_text) {
  // The size test comes first, so front() is never read on an empty text.
  if (json_text.size() > kJsonParseThreshold &&
      (json_text.front() == '{' || json_text.front() == '[')) {
    std::string out = "JSON.parse(";
    out.append(single_quoted_literal(json_text)).push_back(')');
    return out;
  }
  return std::string(json_text);
}

std::string byte_array_json(const Bytes& bytes) {
  std::string out;
  // Each byte takes at most 3 digits plus a comma, and the brackets add 2; the string is trimmed
  // at the end. Example: {7,255} sizes to 10 and trims to "[7,255]".
  out.resize(bytes.size() * 4 + 2);
  char* p = out.data();
  *p++ = '[';
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i != 0) *p++ = ',';
    const unsigned char v = bytes[i];
    // All 4 slot bytes are copied, but p advances only by the digit count; the spare room from the
    // 4-per-byte sizing takes the extra bytes, and later writes or the final resize drop them.
    std::memcpy(p, kByteDigits.text[v].data(), 4);
    p += kByteDigits.length[v];
  }
  *p++ = ']';
  out.resize(static_cast<std::size_t>(p - out.data()));
  return out;
}

std::string array_buffer_expression(const Bytes& bytes) {
  std::string out = "new Uint8Array(";
  out.append(byte_array_json(bytes)).append(").buffer");
  return out;
}

// Example: id 5 with expression null gives window.<global>.runCallback(5, null).
std::string run_callback_script(std::uint32_t id, std::string_view expression) {
  std::string out = global_member("runCallback");
  out.push_back('(');
  out.append(std::to_string(id)).append(", ");
  out.append(expression).push_back(')');
  return out;
}

// Example: id 5, expression "x" and index 2 run runCallback(5, {message: x, index: 2}).
std::string channel_message_script(std::uint32_t id, std::string_view expression,
                                   std::uint64_t index) {
  std::string value = "{message: ";
  value.append(expression).append(", index: ").append(std::to_string(index)).push_back('}');
  return run_callback_script(id, value);
}

std::string fetch_script(std::uint32_t data_id, std::uint32_t id,
                         std::optional<std::uint64_t> index) {
  std::string out = global_member("invoke");
  out.push_back('(');
  out.append(json_string(kFetchCommandKey)).append(", null, {headers: {");
  out.append(json_string(kChannelIdHeader)).append(": ");
  // The data id is sent as a JSON string inside the headers object, e.g. "<header>": "17"; the
  // bridge benchmark reads the id back out of this pattern.
  out.append(json_string(std::to_string(data_id))).append("}}).then((value) => ");
  out.append(index ? channel_message_script(id, "value", *index)
                   : run_callback_script(id, "value"));
  out.append(").catch((e) => console.error(e))");
  return out;
}

std::string console_error_script(std::string_view text) {
  std::string out = "console.error(";
  out.append(json_string(text)).push_back(')');
  return out;
}

}  // namespace corvane::bridge
