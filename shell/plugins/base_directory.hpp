#pragma once
// The base directories a page may ask the path of (`path` plugin, resolve_directory), mapped to
// the XDG base directories of the user's environment. The program computes these paths only; it
// never reads or writes the folders.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "config/error.hpp"

namespace corvane::shell {

using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The folder for `directory` ("AppData", "Cache", "Home", ...); the App* folders are inside their
// base folder under the application identifier. Unknown names, folders this platform does not
// define, and environments that lack what a folder is made from are failures.
// Whether `directory` names one of the base directories (available here or not).
bool is_base_directory_name(std::string_view directory);

Result<std::string> base_directory(std::string_view directory, std::string_view identifier,
                                   const EnvLookup& env);

}  // namespace corvane::shell
