#pragma once
// The shell's core plugins, each made by its own file. register_core_plugins (shell/app.hpp) puts
// them into an App in their fixed order; tests make them one by one.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/plugin.hpp"
#include "shell/plugins/base_directory.hpp"
#include "shell/plugins/resource_table.hpp"

namespace corvane::shell {

class App;

// The process's environment: the path plugin's base directories come from the user's HOME and
// XDG_* variables, looked up only when a page asks.
EnvLookup process_environment();

// `cwd` gives the folder relative paths are resolved against (the process's working folder).
std::unique_ptr<bridge::Plugin> make_path_plugin(std::string identifier, EnvLookup env,
                                                 std::function<Result<std::string>()> cwd);
Result<std::string> process_working_folder();
std::unique_ptr<bridge::Plugin> make_event_plugin(App& app);
std::unique_ptr<bridge::Plugin> make_window_plugin(App& app);
std::unique_ptr<bridge::Plugin> make_webview_plugin(App& app);
std::unique_ptr<bridge::Plugin> make_app_plugin(App& app);
std::unique_ptr<bridge::Plugin> make_resources_plugin(std::shared_ptr<ResourceTable> resources);
std::unique_ptr<bridge::Plugin> make_image_plugin(std::shared_ptr<ResourceTable> resources);
std::unique_ptr<bridge::Plugin> make_menu_plugin();

// The version of the window shell, answered by the `app` plugin's shell_version command.
inline constexpr std::string_view kShellVersion = "1.0.0";

// Delivers an application-level event to the page listeners that the `app` plugin's
// register_listener recorded for `event`.
void deliver_app_event(App& app, std::string_view event, const bridge::Json& payload);
// Drops the app-level listeners of the page in web view `webview_label`.
void forget_app_listeners(App& app, std::string_view webview_label);

}  // namespace corvane::shell
