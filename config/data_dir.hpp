#pragma once
// Where the web view keeps its profile: a folder named after the application identifier inside
// the user's per-user data folder. The backend reads the base folder from the platform (the
// known folder on Windows, the environment on Linux) and passes it in.
#include <filesystem>
#include <optional>
#include <string_view>

#include "config/error.hpp"

namespace corvane::config {

// The identifier must be a single folder name (no separators, not "." or ".."); anything else is
// an error, so a definition can never point the profile outside the base folder.

// Windows: the local application-data folder joined with the identifier.
Result<std::filesystem::path> windows_data_dir(const std::filesystem::path& local_app_data,
                                               std::string_view identifier);

// Linux: the XDG data home joined with the identifier. The data home is `xdg_data_home` when it
// is an absolute path, else `home` + "/.local/share"; with neither usable it is an error.
Result<std::filesystem::path> xdg_data_dir(std::optional<std::string_view> xdg_data_home,
                                           std::optional<std::string_view> home,
                                           std::string_view identifier);

}  // namespace corvane::config
