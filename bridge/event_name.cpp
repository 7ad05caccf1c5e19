/*
 * Validates event names one code point at a time and builds the failure text that commands report
 * for a bad argument. check_event_name runs the validation and, on failure, formats the fixed
 * message through invalid_args_text.
 */
#include "bridge/event_name.hpp"

#include "bridge/unicode_alnum.hpp"
#include "bridge/utf8.hpp"

namespace corvane::bridge {

bool is_valid_event_name(std::string_view name) {
  while (!name.empty()) {
    const auto point = decode_utf8(name);
    // A malformed sequence fails the whole name rather than being skipped.
    if (!point) return false;
    const char32_t c = point->value;
    if (c != U'-' && c != U'/' && c != U':' && c != U'_' && !is_unicode_letter_or_digit(c)) {
      return false;
    }
    // Advances by the decoded length, so a three-byte character consumes three bytes.
    name.remove_prefix(point->length);
  }
  return true;
}

std::string invalid_args_text(std::string_view argument, std::string_view command,
                              std::string_view error) {
  std::string text = "invalid args `";
  text.append(argument).append("` for command `").append(command).append("`: ").append(error);
  return text;
}

Result<void> check_event_name(std::string_view name, std::string_view argument,
                              std::string_view command) {
  if (is_valid_event_name(name)) return {};
  return fail(invalid_args_text(argument, command, kInvalidEventNameText));
}

}  // namespace corvane::bridge
