/*
 * Checks that the application identifier is a single folder name and joins it onto the per-user
 * data folder. When the identifier or the base folder is unusable, it returns an error instead of
 * a path.
 */
#include "config/data_dir.hpp"

#include <string>

namespace corvane::config {
namespace {

Result<void> check_folder_name(std::string_view identifier) {
  // Rejects empty, "." and "..", and any name holding '/', '\\', ':' or a NUL. For example,
  // "my/app" and "c:app" both fail.
  if (identifier.empty() || identifier == "." || identifier == ".." ||
      identifier.find_first_of("/\\:") != std::string_view::npos ||
      identifier.find('\0') != std::string_view::npos) {
    return fail("identifier \"" + std::string(identifier) + "\" is not a folder name");
  }
  return {};
}

}  // namespace

Result<std::filesystem::path> windows_data_dir(const std::filesystem::path& local_app_data,
                                               std::string_view identifier) {
  // The identifier is checked before the base folder, so a bad identifier is the error reported
  // even when the base is empty too.
  if (auto ok = check_folder_name(identifier); !ok) return std::unexpected(ok.error());
  if (local_app_data.empty()) return fail("the local application-data folder is unknown");
  return local_app_data / std::filesystem::path(identifier);
}

Result<std::filesystem::path> xdg_data_dir(std::optional<std::string_view> xdg_data_home,
                                           std::optional<std::string_view> home,
                                           std::string_view identifier) {
  if (auto ok = check_folder_name(identifier); !ok) return std::unexpected(ok.error());
  // The XDG rules say a relative value is invalid and must be ignored.
  if (xdg_data_home && !xdg_data_home->empty() &&
      std::filesystem::path(*xdg_data_home).is_absolute()) {
    return std::filesystem::path(*xdg_data_home) / std::filesystem::path(identifier);
  }
  // An empty or relative HOME gets the "not an absolute path" wording; only an unset one says "not
  // set".
  if (!home || home->empty() || !std::filesystem::path(*home).is_absolute()) {
    return fail("cannot find the data folder: XDG_DATA_HOME is not an absolute path and HOME is " +
                std::string(home ? "not an absolute path" : "not set"));
  }
  // For example, HOME "/home/u" and identifier "app" give "/home/u/.local/share/app".
  return std::filesystem::path(*home) / ".local" / "share" / std::filesystem::path(identifier);
}

}  // namespace corvane::config
