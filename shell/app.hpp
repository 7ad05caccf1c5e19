#pragma once
// The running application: the definition, the per-process invoke key and the registered
// plugins, owned by the entry thread from the start of the run until the process ends.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/plugin.hpp"
#include "shell/app_definition.hpp"

namespace corvane::shell {

class Backend;

class App : public bridge::PluginRegistry {
 public:
  App(AppDefinition definition, std::string invoke_key, Backend& backend);
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  const AppDefinition& definition() const { return definition_; }
  const std::string& invoke_key() const { return invoke_key_; }
  Backend& backend() const { return backend_; }

  // Plugins answer in registration order; a second plugin with a taken name is refused.
  Result<void> register_plugin(std::unique_ptr<bridge::Plugin> plugin);
  bridge::Plugin* find(std::string_view name) const override;
  std::vector<std::string_view> plugin_names() const;

 private:
  AppDefinition definition_;
  std::string invoke_key_;
  Backend& backend_;
  std::vector<std::unique_ptr<bridge::Plugin>> plugins_;
};

// Registers the shell's core plugins in their fixed order: path, event, window, webview, app,
// resources, image, menu, then the bridge's channel plugin. There is no tray plugin.
Result<void> register_core_plugins(App& app);

}  // namespace corvane::shell
