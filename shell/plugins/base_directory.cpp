/*
 * Resolves a named base directory to an absolute path from environment values supplied through an
 * EnvLookup. base_directory finds the name in kDirectories and rejects entries whose root is None.
 * It then builds the root with root_path, appends the identifier and a tail when the entry asks
 * for them, normalizes the result and drops a trailing slash. Environment values are used only
 * when they are absolute; otherwise each root has its own fallback or failure.
 */
#include "shell/plugins/base_directory.hpp"

#include "shell/plugins/posix_path.hpp"

namespace corvane::shell {
namespace {

// Where a base directory starts.
enum class Root {
  Home,        // $HOME
  ConfigHome,  // $XDG_CONFIG_HOME, else $HOME/.config
  DataHome,    // $XDG_DATA_HOME, else $HOME/.local/share
  CacheHome,   // $XDG_CACHE_HOME, else $HOME/.cache
  Runtime,     // $XDG_RUNTIME_DIR, no fallback
  Temp,        // $TMPDIR, else /tmp
  None,        // not defined on this platform
};

struct Directory {
  std::string_view name;
  Root root;
  bool in_app_folder;     // followed by the application identifier
  std::string_view tail;  // then this
};

// Names are matched exactly and with case, by a linear scan, so entry order does not matter.
constexpr Directory kDirectories[] = {
    {"AppCache", Root::CacheHome, true, ""},  {"AppConfig", Root::ConfigHome, true, ""},
    {"AppData", Root::DataHome, true, ""},    {"AppLocalData", Root::DataHome, true, ""},
    {"AppLog", Root::DataHome, true, "logs"}, {"Audio", Root::None, false, ""},
    {"Cache", Root::CacheHome, false, ""},    {"Config", Root::ConfigHome, false, ""},
    {"Data", Root::DataHome, false, ""},      {"Desktop", Root::None, false, ""},
    {"Document", Root::None, false, ""},      {"Download", Root::None, false, ""},
    {"Executable", Root::None, false, ""},    {"Font", Root::DataHome, false, "fonts"},
    {"Home", Root::Home, false, ""},          {"LocalData", Root::DataHome, false, ""},
    {"Picture", Root::None, false, ""},       {"Public", Root::None, false, ""},
    {"Resource", Root::None, false, ""},      {"Runtime", Root::Runtime, false, ""},
    {"Template", Root::None, false, ""},      {"Temp", Root::Temp, false, ""},
    {"Video", Root::None, false, ""},
};

struct XdgHome {
  Root root;
  std::string_view variable;
  std::string_view under_home;
};

// The roots whose fallback is a folder under HOME when their variable is unusable.
constexpr XdgHome kXdgHomes[] = {
    {Root::ConfigHome, "XDG_CONFIG_HOME", ".config"},
    {Root::DataHome, "XDG_DATA_HOME", ".local/share"},
    {Root::CacheHome, "XDG_CACHE_HOME", ".cache"},
};

// The XDG rules ignore a relative value: only absolute paths count.
std::optional<std::string> absolute_variable(const EnvLookup& env, std::string_view name) {
  // A relative value such as "cache" is treated exactly like an unset variable.
  auto value = env(name);
  if (value && posix_path::is_absolute(*value)) return value;
  return std::nullopt;
}

Result<std::string> root_path(Root root, std::string_view directory, const EnvLookup& env) {
  // A missing or relative TMPDIR falls back to "/tmp"; this root never fails.
  if (root == Root::Temp) return absolute_variable(env, "TMPDIR").value_or("/tmp");
  if (root == Root::Runtime) {
    if (auto dir = absolute_variable(env, "XDG_RUNTIME_DIR")) return *dir;
    return fail("base directory " + std::string(directory) +
                " is not known: XDG_RUNTIME_DIR is not set");
  }
  // Example: HOME=/home/u with XDG_DATA_HOME unset gives "/home/u/.local/share"; AppLog with
  // identifier "x.y" then becomes "/home/u/.local/share/x.y/logs".
  for (const auto& xdg : kXdgHomes) {
    if (xdg.root != root) continue;
    if (auto dir = absolute_variable(env, xdg.variable)) return *dir;
    auto home = absolute_variable(env, "HOME");
    if (!home)
      return fail("base directory " + std::string(directory) + " is not known: HOME is not set");
    return *home + "/" + std::string(xdg.under_home);
  }
  // Only Home reaches here: Temp and Runtime returned above, the XDG roots return inside the loop,
  // and None was rejected by the caller.
  if (auto home = absolute_variable(env, "HOME")) return *home;
  return fail("base directory " + std::string(directory) + " is not known: HOME is not set");
}

const Directory* find_directory(std::string_view name) {
  for (const auto& d : kDirectories) {
    if (d.name == name) return &d;
  }
  return nullptr;
}

}  // namespace

bool is_base_directory_name(std::string_view directory) {
  return find_directory(directory) != nullptr;
}

Result<std::string> base_directory(std::string_view directory, std::string_view identifier,
                                   const EnvLookup& env) {
  const Directory* found = find_directory(directory);
  if (found == nullptr) return fail("unknown base directory \"" + std::string(directory) + "\"");
  if (found->root == Root::None) {
    return fail("base directory " + std::string(directory) + " is not available on this platform");
  }
  auto root = root_path(found->root, directory, env);
  if (!root) return root;
  std::string path = std::move(*root);
  if (found->in_app_folder) path += "/" + std::string(identifier);
  if (!found->tail.empty()) path += "/" + std::string(found->tail);
  path = posix_path::normalize(path);
  // The trailing slash is removed only when the path is longer than one byte, so a bare "/" is
  // kept.
  if (path.size() > 1 && path.ends_with('/')) path.pop_back();
  return path;
}

}  // namespace corvane::shell
