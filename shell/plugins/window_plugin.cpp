// The `window` plugin: what a page may ask about a native window. Each command acts on the window
// named by its optional `label` argument, else on the window of the page that asks.
#include "shell/app.hpp"
#include "shell/plugins/command_table.hpp"
#include "shell/plugins/core_plugins.hpp"
#include "shell/plugins/json_shapes.hpp"

namespace corvane::shell {
namespace {

using bridge::Answer;
using bridge::Json;

class WindowPlugin final : public TablePlugin<WindowPlugin> {
 public:
  explicit WindowPlugin(App& app);

  // An unreadable "label" fails at once. With no label, the caller's own window label from the
  // call context is used, so a page in window "main" that sends no label targets "main".
  Result<NativeWindow*> target(const CommandCall& call) const {
    auto label = call.args().optional_text("label");
    if (!label) return std::unexpected(label.error());
    const std::string name = label->value_or(std::string(call.ctx.window_label));
    NativeWindow* window = app_.window(name);
    if (window == nullptr) return fail("window \"" + name + "\" not found");
    return window;
  }

  // One body for every read-only getter, with T deduced from the member pointer. The window lookup
  // runs before the getter, so a bad label is reported ahead of any platform error.
  template <class T>
  static Result<Answer> query(WindowPlugin& self, const CommandCall& call,
                              Result<T> (NativeWindow::*read)() const) {
    auto window = self.target(call);
    if (!window) return std::unexpected(window.error());
    auto value = ((**window).*read)();
    if (!value) return std::unexpected(value.error());
    return json_answer(to_json(*value));
  }

  // The window is resolved before "x" and "y" are read, so an unknown window is reported even when
  // the coordinates are missing too.
  static Result<Answer> monitor_from_point(WindowPlugin& self, const CommandCall& call) {
    auto window = self.target(call);
    if (!window) return std::unexpected(window.error());
    auto x = call.args().number("x");
    if (!x) return std::unexpected(x.error());
    auto y = call.args().number("y");
    if (!y) return std::unexpected(y.error());
    auto monitor = (*window)->monitor_from_point(*x, *y);
    if (!monitor) return std::unexpected(monitor.error());
    return json_answer(to_json(*monitor));
  }

  // The only command here that changes a window; it answers JSON null once the toggle succeeds.
  static Result<Answer> toggle_maximize(WindowPlugin& self, const CommandCall& call) {
    auto window = self.target(call);
    if (!window) return std::unexpected(window.error());
    auto done = (*window)->toggle_maximize();
    if (!done) return std::unexpected(done.error());
    return json_answer(nullptr);
  }

  // Ignores any "label" argument and lists the labels of every window in the order the app returns
  // them.
  static Result<Answer> all_windows(WindowPlugin& self, const CommandCall&) {
    Json labels = Json::array();
    for (const NativeWindow* w : self.app_.windows()) labels.push_back(w->label());
    return json_answer(labels);
  }

  // Commands that other platforms answer: they stand in the access table, so a page may ask.
  static Result<Answer> android_only(WindowPlugin&, const CommandCall& call) {
    // No window lookup happens, so these fail the same way whatever "label" the page sends.
    return fail("Command " + std::string(call.command) +
                " is not available on this platform: only Android has it");
  }
  static Result<Answer> ios_only(WindowPlugin&, const CommandCall& call) {
    return fail("Command " + std::string(call.command) +
                " is not available on this platform: only iOS has it");
  }

 private:
  App& app_;
};

using W = WindowPlugin;
using NW = NativeWindow;

// The lambdas adapt query to the entry's signature by binding one getter per command name. The
// names are kept in alphabetical order.
constexpr CommandEntry<WindowPlugin> kWindowCommands[] = {
    {"activity_name", &W::android_only},
    {"available_monitors",
     [](W& s, const CommandCall& c) { return W::query(s, c, &NW::available_monitors); }},
    {"current_monitor",
     [](W& s, const CommandCall& c) { return W::query(s, c, &NW::current_monitor); }},
    {"cursor_position",
     [](W& s, const CommandCall& c) { return W::query(s, c, &NW::cursor_position); }},
    {"get_all_windows", &W::all_windows},
    {"inner_position",
     [](W& s, const CommandCall& c) { return W::query(s, c, &NW::inner_position); }},
    {"inner_size", [](W& s, const CommandCall& c) { return W::query(s, c, &NW::inner_size); }},
    {"internal_toggle_maximize", &W::toggle_maximize},
    {"is_always_on_top",
     [](W& s, const CommandCall& c) { return W::query(s, c, &NW::is_always_on_top); }},
    {"is_closable", [](W& s, const CommandCall& c) { return W::query(s, c, &NW::is_closable); }},
    {"is_decorated", [](W& s, const CommandCall& c) { return W::query(s, c, &NW::is_decorated); }},
    {"is_enabled", [](W& s, const CommandCall& c) { return W::query(s, c, &NW::is_enabled); }},
    {"is_focused", [](W& s, const CommandCall& c) { return W::query(s, c, &NW::is_focused); }},
    {"is_fullscreen",
     [](W& s, const CommandCall& c) { return W::query(s, c, &NW::is_fullscreen); }},
    {"is_maximizable",
     [](W& s, const CommandCall& c) { return W::query(s, c, &NW::is_maximizable); }},
    {"is_maximized", [](W& s, const CommandCall& c) { return W::query(s, c, &NW::is_maximized); }},
    {"is_minimizable",
     [](W& s, const CommandCall& c) { return W::query(s, c, &NW::is_minimizable); }},
    {"is_minimized", [](W& s, const CommandCall& c) { return W::query(s, c, &NW::is_minimized); }},
    {"is_resizable", [](W& s, const CommandCall& c) { return W::query(s, c, &NW::is_resizable); }},
    {"is_visible", [](W& s, const CommandCall& c) { return W::query(s, c, &NW::is_visible); }},
    {"monitor_from_point", &W::monitor_from_point},
    {"outer_position",
     [](W& s, const CommandCall& c) { return W::query(s, c, &NW::outer_position); }},
    {"outer_size", [](W& s, const CommandCall& c) { return W::query(s, c, &NW::outer_size); }},
    {"primary_monitor",
     [](W& s, const CommandCall& c) { return W::query(s, c, &NW::primary_monitor); }},
    {"scale_factor", [](W& s, const CommandCall& c) { return W::query(s, c, &NW::scale_factor); }},
    {"scene_identifier", &W::ios_only},
    {"theme", [](W& s, const CommandCall& c) { return W::query(s, c, &NW::theme); }},
    {"title", [](W& s, const CommandCall& c) { return W::query(s, c, &NW::title); }},
};

// Registers under the plugin name "window" with the table above.
WindowPlugin::WindowPlugin(App& app) : TablePlugin("window", kWindowCommands), app_(app) {}

}  // namespace

// The plugin keeps a reference to `app`, so the app must outlive it.
std::unique_ptr<bridge::Plugin> make_window_plugin(App& app) {
  return std::make_unique<WindowPlugin>(app);
}

}  // namespace corvane::shell
