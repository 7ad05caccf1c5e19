/*
 * Makes the shell's core plugins and hands each to App::register_plugin in array order. The
 * `resources` and `image` plugins receive the same shared ResourceTable, so an image added by one
 * is visible to the other.
 */
#include "shell/plugins/core_plugins.hpp"

#include "bridge/channel_plugin.hpp"
#include "shell/app.hpp"

namespace corvane::shell {

Result<void> register_core_plugins(App& app) {
  // Images live in the resource table until a page closes them through `resources`.
  auto resources = std::make_shared<ResourceTable>();
  std::unique_ptr<bridge::Plugin> plugins[] = {
      make_path_plugin(app.definition().config.identifier, process_environment(),
                       process_working_folder),
      make_event_plugin(app),
      make_window_plugin(app),
      make_webview_plugin(app),
      make_app_plugin(app),
      make_resources_plugin(resources),
      make_image_plugin(resources),
      make_menu_plugin(),
      std::make_unique<bridge::ChannelPlugin>(app.channel_queue()),
  };
  for (auto& plugin : plugins) {
    // The first failing registration ends the loop and returns its error. Plugins after it in the
    // array are never registered, and this function does not take back the ones registered before
    // it.
    if (auto added = app.register_plugin(std::move(plugin)); !added) return added;
  }
  return {};
}

}  // namespace corvane::shell
