#pragma once
// The content type for a file name's extension.
#include <optional>
#include <string_view>

namespace corvane::shell {

// The type for the extension of the last segment of `path` (compared without case); nothing when
// there is no extension or it is not in the table.
std::optional<std::string_view> mime_type_for_path(std::string_view path);

}  // namespace corvane::shell
