/*
 * Extracts the lower-case essence of a Content-Type value. The value is trimmed and split at its
 * first slash, and the subtype is cut at the first semicolon and trimmed. Both halves are then
 * checked against the HTTP token characters before being joined and lower-cased. For example "
 * Text/HTML ; charset=utf-8" becomes "text/html".
 */
#include "bridge/media_type.hpp"

#include <string_view>

namespace corvane::bridge {

namespace {

bool is_token_char(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool is_token(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (!is_token_char(c)) return false;
  }
  return true;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<std::string> media_type_essence(std::string_view value) {
  value = trim(value);
  // Splits at the first slash, so in `a/b/c` the subtype `b/c` then fails the token check.
  const auto slash = value.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view type = value.substr(0, slash);
  std::string_view subtype = value.substr(slash + 1);
  if (const auto semicolon = subtype.find(';'); semicolon != std::string_view::npos) {
    subtype = subtype.substr(0, semicolon);
  }
  subtype = trim(subtype);
  // The type half is not trimmed again, so `text /html` fails because a space is not a token
  // character.
  if (!is_token(type) || !is_token(subtype)) return std::nullopt;
  std::string essence;
  essence.reserve(type.size() + 1 + subtype.size());
  essence.append(type).push_back('/');
  essence.append(subtype);
  for (char& c : essence) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return essence;
}

}  // namespace corvane::bridge
