/*
 * Lexical path arithmetic on strings, with no state between calls. normalize does the real work by
 * splitting on "/" into a stack of segments. join and resolve first glue their parts into one
 * string and then pass it through normalize. basename and dirname strip trailing slashes with a
 * shared helper before looking for the last "/", and extname builds on basename.
 */
#include "shell/plugins/posix_path.hpp"

#include <vector>

namespace corvane::shell::posix_path {

bool is_absolute(std::string_view path) {
  return path.starts_with('/');
}

std::string normalize(std::string_view path) {
  // The empty path is answered before any splitting, so the loop below always sees at least one
  // character.
  if (path.empty()) return ".";
  const bool absolute = is_absolute(path);
  // Recorded before splitting, because the empty last segment that a trailing "/" produces is
  // dropped like any other.
  const bool trailing = path.ends_with('/');
  std::vector<std::string_view> stack;
  std::size_t start = 0;
  // `<=` lets the last segment (after the final "/", or the whole path when there is none) be read
  // once `end` falls back to the path's size.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view segment = path.substr(start, end - start);
    start = end + 1;
    if (segment.empty() || segment == ".") continue;
    if (segment == "..") {
      // ".." pops only a real name. A ".." already on top means the path climbs above its start,
      // so another is pushed: "../a/../.." gives [".."], [".." "a"], [".."], then [".." ".."].
      if (!stack.empty() && stack.back() != "..") {
        stack.pop_back();
      } else if (!absolute) {
        stack.push_back(segment);
      }
      continue;
    }
    stack.push_back(segment);
  }
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < stack.size(); ++i) {
    if (i != 0) out.push_back('/');
    out.append(stack[i]);
  }
  // A relative path that cancels out, like "a/..", leaves no segments and becomes ".".
  if (out.empty()) out = ".";
  // The root already ends in "/". A cancelled-out path with a trailing slash, like "a/../", comes
  // out as "./".
  if (trailing && out != "/") out.push_back('/');
  return out;
}

std::string join(std::span<const std::string> parts) {
  std::string joined;
  for (const auto& part : parts) {
    if (part.empty()) continue;
    if (!joined.empty()) joined.push_back('/');
    joined.append(part);
  }
  // A later part that starts with "/" does not restart the path: {"a", "/b"} becomes "a//b", which
  // normalises to "a/b".
  return joined.empty() ? "." : normalize(joined);
}

std::string resolve(std::span<const std::string> parts, std::string_view cwd) {
  std::string resolved;
  // Walks back from the last part and stops once the text starts with "/". With parts {"/x", "y",
  // "/z", "w"} it builds "w", then "/z/w", and never reaches "y".
  for (auto it = parts.rbegin(); it != parts.rend() && !is_absolute(resolved); ++it) {
    if (it->empty()) continue;
    resolved = resolved.empty() ? *it : *it + "/" + resolved;
  }
  if (!is_absolute(resolved)) {
    // `cwd` is used as given and only when no part made the path absolute.
    resolved = resolved.empty() ? std::string(cwd) : std::string(cwd) + "/" + resolved;
  }
  std::string out = normalize(resolved);
  // normalize keeps a trailing slash. Here it is dropped for every result except "/".
  if (out.size() > 1 && out.ends_with('/')) out.pop_back();
  return out;
}

namespace {

std::string_view without_trailing_slashes(std::string_view path) {
  while (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
  return path;
}

}  // namespace

std::string basename(std::string_view path, std::string_view suffix) {
  path = without_trailing_slashes(path);
  // Any all-slash path reaches here as "/" after the helper.
  if (path == "/") return "";
  const auto slash = path.rfind('/');
  std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // The size test is strict, so a suffix equal to the whole name is left in place:
  // basename("a.txt", "a.txt") is "a.txt".
  if (!suffix.empty() && base.size() > suffix.size() && base.ends_with(suffix)) {
    base.remove_suffix(suffix.size());
  }
  return std::string(base);
}

std::string dirname(std::string_view path) {
  path = without_trailing_slashes(path);
  const auto slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  // Slashes before the last segment are trimmed too. "a//b" gives "a", and "/a" leaves an empty
  // prefix that becomes "/".
  std::string_view dir = without_trailing_slashes(path.substr(0, slash));
  return dir.empty() ? "/" : std::string(dir);
}

std::string extname(std::string_view path) {
  const std::string base = basename(path);
  const auto dot = base.rfind('.');
  // A dot at index 0 covers ".profile" and ".". ".." has its last dot at index 1, so it is
  // excluded by name. "a." gives ".".
  if (dot == std::string::npos || dot == 0 || base == "..") return "";
  return base.substr(dot);
}

}  // namespace corvane::shell::posix_path
