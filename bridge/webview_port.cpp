/*
 * Looks up a header for the transports with a linear scan that returns the first name matching
 * without regard to ASCII case. All other bytes must match exactly.
 */
#include "bridge/webview_port.hpp"

namespace corvane::bridge {

namespace {

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  // Folding ASCII case never changes a length, so names of different lengths can never match.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

const std::string* find_header(const HttpHeaders& headers, std::string_view name) {
  for (const auto& header : headers) {
    if (equal_ignoring_ascii_case(header.name, name)) return &header.value;
  }
  return nullptr;
}

}  // namespace corvane::bridge
