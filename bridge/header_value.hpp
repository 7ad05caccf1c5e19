#pragma once
// How the bridge reads the values of its headers and ids.
#include <cstdint>
#include <optional>
#include <string_view>

namespace corvane::bridge {

// True when every byte is printable ASCII (space to `~`) or a tab: what a header value must be to
// be read as text at all.
bool is_visible_ascii(std::string_view value);

// A decimal unsigned 32-bit number: an optional leading `+`, then one or more ASCII digits and
// nothing else (no spaces, no sign `-`), at most 4294967295.
std::optional<std::uint32_t> parse_decimal_u32(std::string_view text);

}  // namespace corvane::bridge
