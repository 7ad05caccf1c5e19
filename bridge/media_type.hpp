#pragma once
// Reads a Content-Type value as a media type.
#include <optional>
#include <string>
#include <string_view>

namespace corvane::bridge {

// The essence of a media type, `type/subtype` in lower case, with surrounding spaces and tabs and
// any parameters after `;` left out; nothing when type or subtype is empty or holds a character
// outside the HTTP token set.
std::optional<std::string> media_type_essence(std::string_view value);

}  // namespace corvane::bridge
