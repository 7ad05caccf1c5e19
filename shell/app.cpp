/*
 * Keeps the application's plugins and the windows and web views the backend reports, and builds
 * the page bridge on request. The App is itself the plugin registry the bridge's gate looks
 * commands up in, so the gate searches the live plugin list. start_bridge needs the definition's
 * access authority. It makes the bridge once, wiring one gate that logs to standard error into
 * both the scheme and message transports, together with the channel queue.
 */
#include "shell/app.hpp"

#include <algorithm>
#include <iostream>

#include "bridge/page_scripts.hpp"

namespace corvane::shell {

App::App(AppDefinition definition, std::string invoke_key, Backend& backend)
    : definition_(std::move(definition)), invoke_key_(std::move(invoke_key)), backend_(backend) {}

// A taken name leaves plugins_ unchanged, and the refused plugin is destroyed when its unique_ptr
// goes out of scope on return.
Result<void> App::register_plugin(std::unique_ptr<bridge::Plugin> plugin) {
  if (find(plugin->name()) != nullptr) {
    return fail("plugin " + std::string(plugin->name()) + " is already registered");
  }
  plugins_.push_back(std::move(plugin));
  return {};
}

// Searches linearly in registration order; names are unique, so at most one plugin matches.
bridge::Plugin* App::find(std::string_view name) const {
  auto it = std::ranges::find_if(plugins_, [&](const auto& p) { return p->name() == name; });
  return it == plugins_.end() ? nullptr : it->get();
}

std::vector<std::string_view> App::plugin_names() const {
  std::vector<std::string_view> names;
  for (const auto& p : plugins_) names.push_back(p->name());
  return names;
}

// Returns the first window with a matching label, or nullptr. The pointers do not own the windows.
NativeWindow* App::window(std::string_view label) const {
  auto it = std::ranges::find_if(windows_, [&](auto* w) { return w->label() == label; });
  return it == windows_.end() ? nullptr : *it;
}

NativeWebView* App::webview(std::string_view label) const {
  auto it = std::ranges::find_if(webviews_, [&](auto* w) { return w->label() == label; });
  return it == webviews_.end() ? nullptr : *it;
}

// gate is declared before both transports, so it is constructed first and is ready when they take
// their references to it.
App::Bridge::Bridge(const capabilities::AccessAuthority& authority,
                    const bridge::PluginRegistry& plugins, std::string invoke_key,
                    capabilities::OriginRules rules, bridge::ChannelQueue& queue,
                    std::vector<std::string> scripts)
    : gate(authority, plugins, std::move(invoke_key), std::move(rules), std::cerr),
      scheme_handler(gate),
      message_handler(gate, queue),
      page_scripts(std::move(scripts)) {}

Result<const App::Bridge*> App::start_bridge(capabilities::SchemeForm form,
                                             std::string_view os_name) {
  // Later calls return the existing bridge even if form or os_name differ.
  if (bridge_) return bridge_.get();
  if (!definition_.authority) return fail("the application definition has no access authority");

  capabilities::OriginRules rules;
  rules.form = form;
  // A front end served from a web address would make that origin local too; a folder adds none.
  if (const auto* url = std::get_if<Url>(&definition_.config.build.frontend_dist)) {
    rules.frontend_url = *url;
  }
  bridge::PageScriptValues values{
      .invoke_key = invoke_key_,
      .os_name = std::string(os_name),
      .form = form,
      .freeze_prototype = definition_.config.security.freeze_prototype,
  };
  // The App passes itself as the plugin registry, so the bridge must not outlive it.
  bridge_ = std::make_unique<Bridge>(*definition_.authority, *this, invoke_key_, std::move(rules),
                                     channel_queue_, bridge::page_start_scripts(values));
  return bridge_.get();
}

}  // namespace corvane::shell
