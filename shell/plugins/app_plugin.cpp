// The `app` plugin: the program's identity as the package record holds it, the shell's version,
// and page listeners for application-level events such as the close request.
#include <algorithm>

#include "bridge/callback_script.hpp"
#include "bridge/event_name.hpp"
#include "config/bundle_marker.hpp"
#include "shell/app.hpp"
#include "shell/plugins/command_table.hpp"
#include "shell/plugins/core_plugins.hpp"

namespace corvane::shell {
namespace {

using bridge::Answer;
using bridge::Json;

// One page subscription: the event name, the page's callback id and the label of the web view that
// registered it. The defaulted equality compares all three fields.
struct AppListener {
  std::string event;
  std::uint32_t handler = 0;
  std::string webview;
  bool operator==(const AppListener&) const = default;
};

class AppPlugin final : public TablePlugin<AppPlugin> {
 public:
  explicit AppPlugin(App& app);

  // Sends the event to each listener registered for it, by label. A listener whose web view can no
  // longer be found is skipped but kept.
  void deliver(std::string_view event, const Json& payload) {
    for (const AppListener& l : listeners_) {
      if (l.event != event) continue;
      NativeWebView* webview = app_.webview(l.webview);
      if (webview == nullptr) continue;
      const Json message = {{"event", l.event}, {"payload", payload}};
      // Compact output without ASCII escaping; error_handler_t::replace turns invalid UTF-8 in
      // strings into U+FFFD instead of throwing.
      const std::string text = message.dump(-1, ' ', false, Json::error_handler_t::replace);
      webview->evaluate_script(
          bridge::run_callback_script(l.handler, bridge::json_expression(text)));
    }
  }

  // Drops every listener registered from the web view with this label, for every event.
  void forget(std::string_view webview) {
    std::erase_if(listeners_, [&](const AppListener& l) { return l.webview == webview; });
  }

  static Result<Answer> name(AppPlugin& self, const CommandCall&) {
    return json_answer(self.app_.definition().package.name);
  }
  static Result<Answer> version(AppPlugin& self, const CommandCall&) {
    return json_answer(self.app_.definition().package.version.to_string());
  }
  static Result<Answer> identifier(AppPlugin& self, const CommandCall&) {
    return json_answer(self.app_.definition().config.identifier);
  }
  // The kind of package the executable was shipped in, from its bundle-kind marker; null when the
  // marker records none.
  static Result<Answer> bundle_type(AppPlugin&, const CommandCall&) {
    const auto kind = config::bundle_kind();
    return json_answer(kind ? Json(config::bundle_kind_name(*kind)) : Json());
  }
  static Result<Answer> shell_version(AppPlugin&, const CommandCall&) {
    return json_answer(kShellVersion);
  }
  static Result<Answer> supports_multiple_windows(AppPlugin&, const CommandCall&) {
    return json_answer(true);
  }

  // The web view label comes from the call context, not the arguments, so a page can only add or
  // remove its own listeners.
  static Result<AppListener> decode_listener(const CommandCall& call) {
    const ArgReader args = call.args();
    auto event = args.text("event");
    if (!event) return std::unexpected(event.error());
    if (auto valid = bridge::check_event_name(*event, "event", call.command); !valid) {
      return std::unexpected(valid.error());
    }
    auto handler = args.u32("handler");
    if (!handler) return std::unexpected(handler.error());
    return AppListener{std::move(*event), *handler, std::string(call.ctx.webview_label)};
  }

  // Registering the same handler twice for one event keeps one registration.
  static Result<Answer> register_listener(AppPlugin& self, const CommandCall& call) {
    auto listener = decode_listener(call);
    if (!listener) return std::unexpected(listener.error());
    // Duplicates are matched on event, handler and web view together, so the list never holds
    // equal entries.
    if (std::ranges::find(self.listeners_, *listener) == self.listeners_.end()) {
      self.listeners_.push_back(std::move(*listener));
    }
    return json_answer(nullptr);
  }

  static Result<Answer> remove_listener(AppPlugin& self, const CommandCall& call) {
    auto listener = decode_listener(call);
    if (!listener) return std::unexpected(listener.error());
    // Since registration keeps no duplicates, this removes at most one entry; removing none is
    // reported as a failure.
    if (std::erase(self.listeners_, *listener) == 0) {
      return fail("no listener with handler " + std::to_string(listener->handler) +
                  " for app event \"" + listener->event + "\" in this web view");
    }
    return json_answer(nullptr);
  }

 private:
  App& app_;
  std::vector<AppListener> listeners_;
};

constexpr CommandEntry<AppPlugin> kAppCommands[] = {
    {"bundle_type", &AppPlugin::bundle_type},
    {"identifier", &AppPlugin::identifier},
    {"name", &AppPlugin::name},
    {"register_listener", &AppPlugin::register_listener},
    {"remove_listener", &AppPlugin::remove_listener},
    {"shell_version", &AppPlugin::shell_version},
    {"supports_multiple_windows", &AppPlugin::supports_multiple_windows},
    {"version", &AppPlugin::version},
};

// The plugin is registered as "app", the name deliver_app_event and forget_app_listeners look up.
AppPlugin::AppPlugin(App& app) : TablePlugin("app", kAppCommands), app_(app) {}

}  // namespace

std::unique_ptr<bridge::Plugin> make_app_plugin(App& app) {
  return std::make_unique<AppPlugin>(app);
}

// Does nothing when no plugin is found under "app" or that plugin is not an AppPlugin.
void deliver_app_event(App& app, std::string_view event, const Json& payload) {
  if (auto* plugin = dynamic_cast<AppPlugin*>(app.find("app"))) plugin->deliver(event, payload);
}

void forget_app_listeners(App& app, std::string_view webview_label) {
  if (auto* plugin = dynamic_cast<AppPlugin*>(app.find("app"))) plugin->forget(webview_label);
}

}  // namespace corvane::shell
