#pragma once
// The web view's data folder on Linux: the identifier's folder in the XDG data home.
#include <filesystem>
#include <string_view>

#include "config/error.hpp"

namespace corvane::shell::gtk {

// The folder for `identifier`, from XDG_DATA_HOME (or HOME) as the environment has them.
Result<std::filesystem::path> data_folder(std::string_view identifier);

// Creates `folder` and its missing parents; an existing folder is left as it is. Fails with the
// system's text when something else is in the way or access is denied.
Result<void> create_data_folder(const std::filesystem::path& folder);

// The web-automation variable: exactly "true" keeps the web view off the data folder.
inline constexpr const char* kAutomationVariable = "CORVANE_AUTOMATION";
bool web_automation();

}  // namespace corvane::shell::gtk
