#pragma once
// The running application: the definition, the per-process invoke key and the registered
// plugins, owned by the entry thread from the start of the run until the process ends.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/channel_queue.hpp"
#include "bridge/gate.hpp"
#include "bridge/message_handler.hpp"
#include "bridge/plugin.hpp"
#include "bridge/scheme_handler.hpp"
#include "capabilities/origin.hpp"
#include "shell/app_definition.hpp"
#include "shell/window_port.hpp"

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

  // The backend adds each window and web view once it exists and removes it when it is gone;
  // the objects stay the backend's.
  void add_window(NativeWindow& window) { windows_.push_back(&window); }
  void remove_window(const NativeWindow& window) { std::erase(windows_, &window); }
  void add_webview(NativeWebView& webview) { webviews_.push_back(&webview); }
  void remove_webview(const NativeWebView& webview) { std::erase(webviews_, &webview); }
  NativeWindow* window(std::string_view label) const;
  NativeWebView* webview(std::string_view label) const;
  const std::vector<NativeWindow*>& windows() const { return windows_; }
  const std::vector<NativeWebView*>& webviews() const { return webviews_; }

  // Answers too large for a script wait here for the channel plugin's fetch command.
  bridge::ChannelQueue& channel_queue() { return channel_queue_; }

  // The page bridge: the gate and its two transports, and the start-up scripts every page runs.
  struct Bridge {
    Bridge(const capabilities::AccessAuthority& authority, const bridge::PluginRegistry& plugins,
           std::string invoke_key, capabilities::OriginRules rules, bridge::ChannelQueue& queue,
           std::vector<std::string> page_scripts);
    bridge::Gate gate;
    bridge::SchemeHandler scheme_handler;
    bridge::MessageHandler message_handler;
    std::vector<std::string> page_scripts;
  };
  // Made once by the backend, which knows how its web views address custom schemes (`form`) and
  // which system the pages are told they run on; later calls return the same bridge.
  Result<const Bridge*> start_bridge(capabilities::SchemeForm form, std::string_view os_name);
  const Bridge* bridge() const { return bridge_.get(); }

 private:
  AppDefinition definition_;
  std::string invoke_key_;
  Backend& backend_;
  std::vector<std::unique_ptr<bridge::Plugin>> plugins_;
  std::vector<NativeWindow*> windows_;
  std::vector<NativeWebView*> webviews_;
  bridge::ChannelQueue channel_queue_;
  std::unique_ptr<Bridge> bridge_;
};

// Registers the shell's core plugins in their fixed order: path, event, window, webview, app,
// resources, image, menu, then the bridge's channel plugin. There is no tray plugin.
Result<void> register_core_plugins(App& app);

}  // namespace corvane::shell
