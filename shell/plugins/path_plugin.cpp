// The `path` plugin: path arithmetic with POSIX rules, and where the base directories are.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "shell/plugins/command_table.hpp"
#include "shell/plugins/core_plugins.hpp"
#include "shell/plugins/posix_path.hpp"

namespace corvane::shell {
namespace {

using bridge::Answer;

class PathPlugin final : public TablePlugin<PathPlugin> {
 public:
  PathPlugin(std::string identifier, EnvLookup env, std::function<Result<std::string>()> cwd);

  // Commands that take one `path` and answer a value computed from it.
  template <class F>
  static Result<Answer> of_path(const CommandCall& call, F compute) {
    auto path = call.args().text("path");
    if (!path) return std::unexpected(path.error());
    return json_answer(compute(*path));
  }

  static Result<Answer> basename(PathPlugin&, const CommandCall& call) {
    const ArgReader args = call.args();
    auto path = args.text("path");
    if (!path) return std::unexpected(path.error());
    // `ext` may be absent. value_or passes the empty string to posix_path::basename in that case.
    auto ext = args.optional_text("ext");
    if (!ext) return std::unexpected(ext.error());
    return json_answer(posix_path::basename(*path, ext->value_or("")));
  }
  static Result<Answer> dirname(PathPlugin&, const CommandCall& call) {
    return of_path(call, [](const std::string& p) { return posix_path::dirname(p); });
  }
  static Result<Answer> extname(PathPlugin&, const CommandCall& call) {
    return of_path(call, [](const std::string& p) { return posix_path::extname(p); });
  }
  static Result<Answer> is_absolute(PathPlugin&, const CommandCall& call) {
    return of_path(call, [](const std::string& p) { return posix_path::is_absolute(p); });
  }
  static Result<Answer> normalize(PathPlugin&, const CommandCall& call) {
    return of_path(call, [](const std::string& p) { return posix_path::normalize(p); });
  }
  static Result<Answer> join(PathPlugin&, const CommandCall& call) {
    // Each element of `paths` must be text. join needs no working folder, unlike resolve.
    auto paths = call.args().texts("paths");
    if (!paths) return std::unexpected(paths.error());
    return json_answer(posix_path::join(*paths));
  }
  static Result<Answer> resolve(PathPlugin& self, const CommandCall& call) {
    auto paths = call.args().texts("paths");
    if (!paths) return std::unexpected(paths.error());
    std::string cwd;
    // The working folder is only needed when no part is absolute.
    if (std::ranges::none_of(*paths, [](const auto& p) { return posix_path::is_absolute(p); })) {
      auto folder = self.cwd_();
      if (!folder) return std::unexpected(folder.error());
      cwd = std::move(*folder);
    }
    return json_answer(posix_path::resolve(*paths, cwd));
  }
  // {directory: "AppData", path?: "sub/file"}: the base directory, with `path` joined to it.
  static Result<Answer> resolve_directory(PathPlugin& self, const CommandCall& call) {
    const ArgReader args = call.args();
    auto directory = args.text("directory");
    if (!directory) return std::unexpected(directory.error());
    auto path = args.optional_text("path");
    if (!path) return std::unexpected(path.error());
    // Checked here so that an unknown name is reported as an invalid `directory` argument.
    // base_directory can still fail for a known name that this environment cannot make.
    if (!is_base_directory_name(*directory)) {
      return std::unexpected(
          args.invalid("directory", "unknown base directory \"" + *directory + "\""));
    }
    auto base = base_directory(*directory, self.identifier_, self.env_);
    if (!base) return std::unexpected(base.error());
    // An absent or empty `path` answers the base directory unchanged. Otherwise, for example with
    // "sub/file", the answer is posix_path::join of the base and "sub/file".
    if (!path->has_value() || (*path)->empty()) return json_answer(*base);
    const std::string parts[] = {*base, **path};
    return json_answer(posix_path::join(parts));
  }

 private:
  std::string identifier_;
  // Consulted on every resolve_directory call, so changes to the environment are seen at the next
  // call.
  EnvLookup env_;
  // Called only by resolve, and only when no part of the path is absolute.
  std::function<Result<std::string>()> cwd_;
};

constexpr CommandEntry<PathPlugin> kPathCommands[] = {
    {"basename", &PathPlugin::basename}, {"dirname", &PathPlugin::dirname},
    {"extname", &PathPlugin::extname},   {"is_absolute", &PathPlugin::is_absolute},
    {"join", &PathPlugin::join},         {"normalize", &PathPlugin::normalize},
    {"resolve", &PathPlugin::resolve},   {"resolve_directory", &PathPlugin::resolve_directory},
};

PathPlugin::PathPlugin(std::string identifier, EnvLookup env,
                       std::function<Result<std::string>()> cwd)
    : TablePlugin("path", kPathCommands),
      identifier_(std::move(identifier)),
      env_(std::move(env)),
      cwd_(std::move(cwd)) {}

}  // namespace

std::unique_ptr<bridge::Plugin> make_path_plugin(std::string identifier, EnvLookup env,
                                                 std::function<Result<std::string>()> cwd) {
  return std::make_unique<PathPlugin>(std::move(identifier), std::move(env), std::move(cwd));
}

EnvLookup process_environment() {
  // Reads the variable when the lookup runs, not when the lambda is made. An unset variable gives
  // nullopt; one that is set but empty gives an empty string.
  return [](std::string_view name) -> std::optional<std::string> {
    const char* value = std::getenv(std::string(name).c_str());
    return value == nullptr ? std::nullopt : std::optional<std::string>(value);
  };
}

Result<std::string> process_working_folder() {
  // The error_code overload turns a failing current_path into a failure answer carrying the
  // system's message, rather than an exception.
  std::error_code ec;
  auto folder = std::filesystem::current_path(ec);
  if (ec) return fail("the working folder is not known: " + ec.message());
  return folder.string();
}

}  // namespace corvane::shell
