// The `event` plugin: pages listen for named events and emit them to each other; the backend
// emits through emit_event.
#include "shell/plugins/event.hpp"

#include "bridge/callback_script.hpp"
#include "bridge/event_name.hpp"
#include "shell/app.hpp"
#include "shell/plugins/command_table.hpp"
#include "shell/plugins/core_plugins.hpp"
#include "shell/plugins/event_listeners.hpp"

namespace corvane::shell {
namespace {

using bridge::Answer;
using bridge::Json;

// Pairs the text a page writes for a target kind with the EventTarget::Kind that text decodes to.
struct TargetKindName {
  std::string_view name;
  EventTarget::Kind kind;
};

// decode_target looks names up here by exact comparison, so "any" in lower case counts as an
// unknown kind.
constexpr TargetKindName kTargetKinds[] = {
    {"Any", EventTarget::Kind::Any},
    {"AnyLabel", EventTarget::Kind::AnyLabel},
    {"Window", EventTarget::Kind::Window},
    {"Webview", EventTarget::Kind::Webview},
};

// {kind: "Any"} or {kind: "AnyLabel" | "Window" | "Webview", label: "<label>"}.
Result<EventTarget> decode_target(const ArgReader& args, std::string_view name) {
  // A missing `target` argument fails here with the reader's own error, before its shape is
  // checked.
  auto value = args.required(name);
  if (!value) return std::unexpected(value.error());
  const Json& v = **value;
  constexpr std::string_view kForm =
      "expected {kind: \"Any\"} or {kind: \"AnyLabel\" | \"Window\" | \"Webview\", label}";
  if (!v.is_object()) return std::unexpected(args.invalid(name, kForm));
  auto kind_it = v.find("kind");
  if (kind_it == v.end() || !kind_it->is_string())
    return std::unexpected(args.invalid(name, kForm));
  const auto& kind_text = kind_it->get_ref<const std::string&>();
  const TargetKindName* kind = nullptr;
  for (const auto& k : kTargetKinds) {
    // The names in the table are distinct, so at most one entry matches; the loop still runs to
    // the end of the table.
    if (k.name == kind_text) kind = &k;
  }
  if (kind == nullptr) {
    return std::unexpected(
        args.invalid(name, "unknown target kind \"" + kind_text + "\"; " + std::string(kForm)));
  }
  EventTarget target{kind->kind, {}};
  // Only Any may leave out `label`. For the other kinds a missing or non-string label fails. A
  // label sent with Any is ignored, so target.label stays empty, matching EventTarget's rule for
  // Any.
  if (kind->kind != EventTarget::Kind::Any) {
    auto label_it = v.find("label");
    if (label_it == v.end() || !label_it->is_string()) {
      return std::unexpected(args.invalid(name, kForm));
    }
    target.label = label_it->get<std::string>();
  }
  return target;
}

// Reads `event` and checks it with bridge::check_event_name. listen, unlisten, emit and emit_to
// all go through here, so they refuse the same names in the same way.
Result<std::string> event_name(const ArgReader& args, std::string_view command) {
  auto name = args.text("event");
  if (!name) return name;
  auto valid = bridge::check_event_name(*name, "event", command);
  if (!valid) return std::unexpected(valid.error());
  return name;
}

class EventPlugin final : public TablePlugin<EventPlugin> {
 public:
  explicit EventPlugin(App& app);

  // Each listener is reached by evaluating a runCallback script in the web view that registered
  // it. The payload is dumped with invalid UTF-8 replaced rather than failing. `l.event` equals
  // `event`, because hearing filters on the name.
  void deliver(const EventTarget& target, std::string_view event, const Json& payload) {
    // hearing answers a copy of the matching listeners in registration order, so scripts run in
    // the order the listeners were added.
    for (const EventListener& l : listeners_.hearing(event, target)) {
      NativeWebView* webview = app_.webview(l.webview);
      if (webview == nullptr) continue;  // its page is gone with its web view
      const Json message = {{"event", l.event}, {"id", l.id}, {"payload", payload}};
      const std::string text = message.dump(-1, ' ', false, Json::error_handler_t::replace);
      webview->evaluate_script(
          bridge::run_callback_script(l.handler, bridge::json_expression(text)));
    }
  }

  void forget(std::string_view webview) { listeners_.remove_webview(webview); }

  // Checks the event name first, then target, then handler, so the first bad argument is the one
  // reported. The answer is the new event id, which unlisten needs along with the same event name.
  static Result<Answer> listen(EventPlugin& self, const CommandCall& call) {
    const ArgReader args = call.args();
    auto event = event_name(args, call.command);
    if (!event) return std::unexpected(event.error());
    auto target = decode_target(args, "target");
    if (!target) return std::unexpected(target.error());
    auto handler = args.u32("handler");
    if (!handler) return std::unexpected(handler.error());
    const std::uint32_t id = self.listeners_.add(std::move(*event), std::move(*target), *handler,
                                                 std::string(call.ctx.webview_label));
    return json_answer(id);
  }

  static Result<Answer> unlisten(EventPlugin& self, const CommandCall& call) {
    const ArgReader args = call.args();
    auto event = event_name(args, call.command);
    if (!event) return std::unexpected(event.error());
    auto id = args.u32("eventId");
    if (!id) return std::unexpected(id.error());
    // The calling web view's label is part of the match, so a page cannot remove another page's
    // listener even with the right id and name.
    if (!self.listeners_.remove(*event, *id, call.ctx.webview_label)) {
      return fail("no listener with event id " + std::to_string(*id) + " for event \"" + *event +
                  "\" in this web view");
    }
    return json_answer(nullptr);
  }

  static Result<Answer> emit(EventPlugin& self, const CommandCall& call) {
    const ArgReader args = call.args();
    auto event = event_name(args, call.command);
    if (!event) return std::unexpected(event.error());
    auto payload = args.any("payload");
    if (!payload) return std::unexpected(payload.error());
    // A default EventTarget is Kind::Any, which target_hears treats as reaching every listener of
    // this event name.
    self.deliver(EventTarget{}, *event, *payload);
    return json_answer(nullptr);
  }

  static Result<Answer> emit_to(EventPlugin& self, const CommandCall& call) {
    const ArgReader args = call.args();
    // Unlike listen, emit_to decodes the target before the event name, so a call with both wrong
    // reports the target.
    auto target = decode_target(args, "target");
    if (!target) return std::unexpected(target.error());
    auto event = event_name(args, call.command);
    if (!event) return std::unexpected(event.error());
    auto payload = args.any("payload");
    if (!payload) return std::unexpected(payload.error());
    self.deliver(*target, *event, *payload);
    return json_answer(nullptr);
  }

 private:
  App& app_;
  // Filled only by listen. Emptied by unlisten and by forget, which drops a whole web view's
  // listeners.
  EventListeners listeners_;
};

// TablePlugin scans this table for every lookup. A name absent here makes answers() false and
// invoke reply "not found".
constexpr CommandEntry<EventPlugin> kEventCommands[] = {
    {"emit", &EventPlugin::emit},
    {"emit_to", &EventPlugin::emit_to},
    {"listen", &EventPlugin::listen},
    {"unlisten", &EventPlugin::unlisten},
};

EventPlugin::EventPlugin(App& app) : TablePlugin("event", kEventCommands), app_(app) {}

// Null when nothing is registered as "event", or when what is registered under that name is not an
// EventPlugin. In either case the free functions below skip the event plugin.
EventPlugin* event_plugin(App& app) {
  return dynamic_cast<EventPlugin*>(app.find("event"));
}

}  // namespace

std::unique_ptr<bridge::Plugin> make_event_plugin(App& app) {
  return std::make_unique<EventPlugin>(app);
}

void emit_event(App& app, std::string_view event, const Json& payload) {
  emit_event_to(app, EventTarget{}, event, payload);
}

void emit_event_to(App& app, const EventTarget& target, std::string_view event,
                   const Json& payload) {
  if (EventPlugin* plugin = event_plugin(app)) plugin->deliver(target, event, payload);
}

void forget_page_listeners(App& app, std::string_view webview_label) {
  if (EventPlugin* plugin = event_plugin(app)) plugin->forget(webview_label);
  // App-level listeners are dropped even when no `event` plugin is registered.
  forget_app_listeners(app, webview_label);
}

void emit_close_requested(App& app, std::string_view window_label) {
  // The same {label} payload goes to the window-targeted listeners of kCloseRequestedEvent and to
  // the app-level listeners of kCloseRequestedAppEvent.
  const Json payload = {{"label", window_label}};
  emit_event_to(app, EventTarget{EventTarget::Kind::Window, std::string(window_label)},
                kCloseRequestedEvent, payload);
  deliver_app_event(app, kCloseRequestedAppEvent, payload);
}

}  // namespace corvane::shell
