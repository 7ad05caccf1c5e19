/*
 * Finds and creates the web view's data folder from the XDG environment variables, and reads the
 * automation switch. Each environment lookup goes through a helper that turns an unset variable
 * into an empty optional.
 */
#include "shell/gtk/data_folder.hpp"

#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

#include "config/data_dir.hpp"

namespace corvane::shell::gtk {
namespace {

// An unset variable gives nullopt; a variable set to nothing gives an empty view.
std::optional<std::string_view> environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string_view(value);
}

}  // namespace

Result<std::filesystem::path> data_folder(std::string_view identifier) {
  return config::xdg_data_dir(environment("XDG_DATA_HOME"), environment("HOME"), identifier);
}

Result<void> create_data_folder(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // create_directories reports success when a file already sits where the folder should be.
  if (!ec && !std::filesystem::is_directory(folder, ec) && !ec) {
    ec = std::make_error_code(std::errc::file_exists);  // what mkdir says
  }
  if (ec) {
    return fail("could not create the web view data folder " + folder.string() + ": " +
                ec.message());
  }
  return {};
}

bool web_automation() {
  // Only the exact text "true" counts; an unset variable or "TRUE" gives false.
  return environment(kAutomationVariable) == std::string_view("true");
}

}  // namespace corvane::shell::gtk
