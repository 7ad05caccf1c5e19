/*
 * Supplies the fixture shared by the plugin tests: a backend that runs each callback at once on
 * the calling thread, a window and a web view whose fields a test edits directly, and PluginsTest,
 * which builds an App over them. The fixture registers the core plugins first and then adds
 * main_window and main_view. Tests change main_window fields after construction and expect the
 * plugins to see those changes. Commands go through call or call_body, which find the plugin by
 * name, invoke it directly and collect its single answer. ok and failure then unpack that answer's
 * JSON text.
 */
#pragma once
// Stand-ins for the platform side of the core plugins: an App with no event loop, and windows and
// web views whose facts a test sets and whose scripts it reads back.
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "config/semver.hpp"
#include "shell/app.hpp"
#include "shell/backend.hpp"
#include "shell/window_port.hpp"

namespace corvane::shell::testing {

using bridge::Answer;
using bridge::Json;

// Creates nothing. run returns whatever ready returns, and post runs the task before returning, so
// any work a plugin posts has already finished when the post call comes back.
class FakeBackend final : public Backend {
 public:
  Result<void> create_event_loop() override { return {}; }
  Result<void> run(const std::function<Result<void>()>& ready) override { return ready(); }
  Result<void> create_window(App&, const config::WindowConfig&) override { return {}; }
  void post(std::function<void()> task) override { task(); }
};

// Every query answers the field of the same name, or fails once `destroyed` is set.
class FakeWindow final : public NativeWindow {
 public:
  explicit FakeWindow(std::string label) : label_(std::move(label)) {}

  const std::string& label() const override { return label_; }

  // Every query goes through this one guard. Setting destroyed therefore makes all of them fail
  // with the same text, for example "window main is destroyed", which the window tests expect to
  // reach the page unchanged.
  template <class T>
  Result<T> get(const T& value) const {
    if (destroyed) return fail("window " + label_ + " is destroyed");
    return value;
  }

  Result<std::string> title() const override { return get(title_text); }
  Result<double> scale_factor() const override { return get(scale); }
  Result<PhysicalPosition> inner_position() const override { return get(inner_pos); }
  Result<PhysicalPosition> outer_position() const override { return get(outer_pos); }
  Result<PhysicalSize> inner_size() const override { return get(inner); }
  Result<PhysicalSize> outer_size() const override { return get(outer); }
  // Queries without a matching field answer a fixed value. They still honour destroyed because
  // they go through get.
  Result<bool> is_fullscreen() const override { return get(false); }
  Result<bool> is_minimized() const override { return get(false); }
  Result<bool> is_maximized() const override { return get(maximized); }
  Result<bool> is_focused() const override { return get(true); }
  Result<bool> is_decorated() const override { return get(true); }
  Result<bool> is_resizable() const override { return get(true); }
  Result<bool> is_maximizable() const override { return get(true); }
  Result<bool> is_minimizable() const override { return get(true); }
  Result<bool> is_closable() const override { return get(true); }
  Result<bool> is_visible() const override { return get(true); }
  Result<bool> is_enabled() const override { return get(true); }
  Result<bool> is_always_on_top() const override { return get(false); }
  Result<Theme> theme() const override { return get(theme_value); }
  Result<std::optional<Monitor>> current_monitor() const override { return get(current); }
  Result<std::optional<Monitor>> primary_monitor() const override { return get(current); }
  // Records the point it was asked about and always answers no monitor. asked_point is mutable
  // because this override is const.
  Result<std::optional<Monitor>> monitor_from_point(double x, double y) const override {
    asked_point = {x, y};
    return get(std::optional<Monitor>());
  }
  Result<std::vector<Monitor>> available_monitors() const override { return get(monitors); }
  Result<PhysicalPosition> cursor_position() const override { return get(cursor); }
  // Repeats get's destroyed check because it changes state instead of reading a field. Flipping
  // maximized means a later is_maximized reads the new value.
  Result<void> toggle_maximize() override {
    if (destroyed) return fail("window " + label_ + " is destroyed");
    maximized = !maximized;
    return {};
  }

  // The defaults below are the exact values the window tests expect. For example, scale 1.5
  // answers scale_factor, and inner {1800, 1230} answers inner_size.
  bool destroyed = false;
  std::string title_text = "Corvane";
  double scale = 1.5;
  PhysicalPosition inner_pos{10, 20};
  PhysicalPosition outer_pos{5, 0};
  PhysicalSize inner{1800, 1230};
  PhysicalSize outer{1810, 1270};
  bool maximized = false;
  Theme theme_value = Theme::Dark;
  std::optional<Monitor> current;
  std::vector<Monitor> monitors;
  PhysicalPosition cursor{-3, 7};
  mutable std::pair<double, double> asked_point{};

 private:
  std::string label_;
};

class FakeWebView final : public NativeWebView {
 public:
  FakeWebView(std::string label, std::string window)
      : label_(std::move(label)), window_(std::move(window)) {}

  const std::string& label() const override { return label_; }
  const std::string& window_label() const override { return window_; }
  Result<PhysicalPosition> position() const override { return PhysicalPosition{0, 0}; }
  Result<PhysicalSize> size() const override { return PhysicalSize{1800, 1230}; }
  Result<std::string> url() const override { return std::string("corvane://localhost/"); }
  // Stores the script instead of running it, so take_callbacks can read it back later.
  void evaluate_script(std::string script) override { scripts.push_back(std::move(script)); }

  // The scripts evaluated so far, each read as runCallback(<id>, <JSON value>); clears them.
  std::vector<std::pair<std::uint32_t, Json>> take_callbacks() {
    // Anchored at both ends with a greedy value group, so the value runs up to the script's final
    // parenthesis even if it contains parentheses itself. For example, runCallback(7, [1,2])
    // yields id 7 and the JSON [1,2].
    static const std::regex kCall(R"(^window\.__CORVANE__\.runCallback\((\d+), (.*)\)$)");
    std::vector<std::pair<std::uint32_t, Json>> out;
    for (const auto& s : scripts) {
      std::smatch m;
      // A script that does not match fails the test but is skipped, so the scripts that do match
      // are still returned.
      if (!std::regex_match(s, m, kCall)) {
        ADD_FAILURE() << "not a runCallback script: " << s;
        continue;
      }
      out.emplace_back(static_cast<std::uint32_t>(std::stoul(m[1].str())), Json::parse(m[2].str()));
    }
    // Clearing means the next call sees only scripts evaluated after this one.
    scripts.clear();
    return out;
  }

  std::vector<std::string> scripts;

 private:
  std::string label_;
  std::string window_;
};

// Fills in only the identifier, the package name and version 1.0.0, leaving the version's two
// trailing parts empty. It lists no windows.
inline AppDefinition test_definition() {
  AppDefinition d;
  d.config.identifier = "com.halvorwick.corvane";
  d.package.name = "Corvane";
  d.package.version = config::SemVer{1, 0, 0, {}, {}};
  return d;
}

// An App with the core plugins, the window `main` and its web view `main`.
class PluginsTest : public ::testing::Test {
 protected:
  // A registration failure is reported with EXPECT and construction continues. The window and web
  // view are added only after the plugins are registered.
  PluginsTest() {
    EXPECT_TRUE(register_core_plugins(app).has_value());
    app.add_window(main_window);
    app.add_webview(main_view);
  }

  // Runs `plugin|command` with `args` as if the page in `webview` (of window `window`) sent it.
  Answer call(std::string_view plugin, std::string_view command, Json args = Json::object(),
              std::string_view window = "main", std::string_view webview = "main") {
    // Wraps the JSON arguments as the request body. call_body can also take a body that is not
    // JSON.
    return call_body(plugin, command, std::move(args), window, webview);
  }
  Answer call_body(std::string_view plugin, std::string_view command, bridge::Body body,
                   std::string_view window = "main", std::string_view webview = "main") {
    // A missing plugin fails the test and returns a failure answer, so callers never invoke
    // through a null pointer.
    bridge::Plugin* p = app.find(plugin);
    if (p == nullptr) {
      ADD_FAILURE() << "no plugin " << plugin;
      return Answer::failure_text("no plugin");
    }
    bridge::InvokeRequest request;
    // Builds the full command name, for example "plugin:window|title". The plugin itself receives
    // the bare command separately.
    request.cmd = "plugin:" + std::string(plugin) + "|" + std::string(command);
    request.body = std::move(body);
    // The count is checked right after invoke returns. An answer delivered later, or delivered
    // twice, therefore fails the test.
    int answers = 0;
    Answer answer;
    p->invoke(command, std::move(request), bridge::CommandContext{window, webview, nullptr},
              [&](Answer a) {
                ++answers;
                answer = std::move(a);
              });
    EXPECT_EQ(answers, 1) << plugin << "|" << command << " must answer exactly once";
    return answer;
  }

  // The JSON value of a success, or a test failure naming the answer.
  static Json ok(const Answer& a) {
    // A wrong kind is already a test failure here. The default Json returned only keeps the caller
    // going.
    if (a.kind != Answer::Kind::Json) {
      ADD_FAILURE() << "expected a JSON success, got " << a.json;
      return Json();
    }
    return Json::parse(a.json);
  }
  // The text of a failure.
  static std::string failure(const Answer& a) {
    if (a.kind != Answer::Kind::Failure) {
      ADD_FAILURE() << "expected a failure, got " << a.json;
      return {};
    }
    // A failure carries its text as a JSON string, so parsing removes the quotes and escapes.
    return Json::parse(a.json).get<std::string>();
  }

  // Members are initialised before the constructor body runs: backend before app, which is given
  // it, then the window and web view that the body adds.
  FakeBackend backend;
  App app{test_definition(), "invoke-key", backend};
  FakeWindow main_window{"main"};
  FakeWebView main_view{"main", "main"};
};

}  // namespace corvane::shell::testing
