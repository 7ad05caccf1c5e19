#include "shell/app.hpp"

#include <algorithm>

namespace corvane::shell {

App::App(AppDefinition definition, std::string invoke_key, Backend& backend)
    : definition_(std::move(definition)), invoke_key_(std::move(invoke_key)), backend_(backend) {}

Result<void> App::register_plugin(std::unique_ptr<bridge::Plugin> plugin) {
  if (find(plugin->name()) != nullptr) {
    return fail("plugin " + std::string(plugin->name()) + " is already registered");
  }
  plugins_.push_back(std::move(plugin));
  return {};
}

bridge::Plugin* App::find(std::string_view name) const {
  auto it = std::ranges::find_if(plugins_, [&](const auto& p) { return p->name() == name; });
  return it == plugins_.end() ? nullptr : it->get();
}

std::vector<std::string_view> App::plugin_names() const {
  std::vector<std::string_view> names;
  for (const auto& p : plugins_) names.push_back(p->name());
  return names;
}

NativeWindow* App::window(std::string_view label) const {
  auto it = std::ranges::find_if(windows_, [&](auto* w) { return w->label() == label; });
  return it == windows_.end() ? nullptr : *it;
}

NativeWebView* App::webview(std::string_view label) const {
  auto it = std::ranges::find_if(webviews_, [&](auto* w) { return w->label() == label; });
  return it == webviews_.end() ? nullptr : *it;
}

}  // namespace corvane::shell
