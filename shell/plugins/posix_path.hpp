#pragma once
// Path arithmetic on text with POSIX rules: "/" separates, a leading "/" makes a path absolute,
// "." and ".." are resolved lexically. Nothing here touches the file system.
#include <span>
#include <string>
#include <string_view>

namespace corvane::shell::posix_path {

bool is_absolute(std::string_view path);
// Drops empty and "." segments, resolves ".." against the segment before it (at the root it stays
// at the root; in a relative path a leading ".." stays), joins with single slashes and keeps one
// trailing slash if there was one. The empty path is ".".
std::string normalize(std::string_view path);
// The non-empty parts joined with "/" and normalised; "." when every part is empty.
std::string join(std::span<const std::string> parts);
// Works from the last part back until a part is absolute, starting from `cwd` when none is;
// the result is normalised and has no trailing slash (except the root "/").
std::string resolve(std::span<const std::string> parts, std::string_view cwd);
// The last segment, trailing slashes ignored; `suffix` is removed from its end when it is a proper
// suffix. "" for the root and the empty path.
std::string basename(std::string_view path, std::string_view suffix = {});
// Everything before the last segment: "." when there is no slash, "/" for a child of the root.
std::string dirname(std::string_view path);
// The last segment's extension from its last ".", dot included; "" when it has none, or when its
// only dot leads the name (".profile").
std::string extname(std::string_view path);

}  // namespace corvane::shell::posix_path
