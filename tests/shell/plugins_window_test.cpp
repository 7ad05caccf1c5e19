// The `window` and `webview` plugins answer from the native window and web view of the page that
// asks, or of the one a `label` argument names.
#include <gmock/gmock.h>

#include "tests/shell/plugins_fakes.hpp"

namespace corvane::shell::testing {
namespace {

using ::testing::HasSubstr;

// The expected values are FakeWindow's defaults. Theme::Dark is answered as "dark", an empty
// current monitor as null, and no monitors as an empty array.
TEST_F(PluginsTest, WindowQueriesAnswerFromTheNativeWindow) {
  const std::pair<const char*, Json> cases[] = {
      {"title", "Corvane"},
      {"scale_factor", 1.5},
      {"inner_position", {{"x", 10}, {"y", 20}}},
      {"outer_position", {{"x", 5}, {"y", 0}}},
      {"inner_size", {{"width", 1800}, {"height", 1230}}},
      {"outer_size", {{"width", 1810}, {"height", 1270}}},
      {"is_maximized", false},
      {"is_focused", true},
      {"is_always_on_top", false},
      {"theme", "dark"},
      {"cursor_position", {{"x", -3}, {"y", 7}}},
      {"current_monitor", nullptr},
      {"available_monitors", Json::array()},
  };
  for (const auto& [command, expected] : cases) {
    EXPECT_EQ(ok(call("window", command)), expected) << command;
  }
}

// A monitor is answered with camelCase keys and its work area nested inside. The integer scale 2
// comes back as 2.0. primary_monitor reads the same field as current_monitor. monitor_from_point
// passes x and y straight through, as asked_point shows, and fails without y.
TEST_F(PluginsTest, MonitorsHaveTheirWorkArea) {
  Monitor m;
  m.name = "Xvfb";
  m.position = {0, 0};
  m.size = {1920, 1080};
  m.work_area_position = {0, 32};
  m.work_area_size = {1920, 1048};
  m.scale_factor = 2;
  main_window.current = m;
  main_window.monitors = {m, m};
  const Json expected = {
      {"name", "Xvfb"},
      {"position", {{"x", 0}, {"y", 0}}},
      {"size", {{"width", 1920}, {"height", 1080}}},
      {"workArea",
       {{"position", {{"x", 0}, {"y", 32}}}, {"size", {{"width", 1920}, {"height", 1048}}}}},
      {"scaleFactor", 2.0}};
  EXPECT_EQ(ok(call("window", "current_monitor")), expected);
  EXPECT_EQ(ok(call("window", "primary_monitor")), expected);
  EXPECT_EQ(ok(call("window", "available_monitors")), Json::array({expected, expected}));

  EXPECT_EQ(ok(call("window", "monitor_from_point", {{"x", 12.5}, {"y", -4}})), nullptr);
  EXPECT_EQ(main_window.asked_point, std::make_pair(12.5, -4.0));
  EXPECT_EQ(failure(call("window", "monitor_from_point", {{"x", 1}})),
            "invalid args `y` for command `monitor_from_point`: missing required argument");
}

// A label argument picks the window, and without one the caller's own window is used. Here "other"
// is passed as the caller's window. get_all_windows lists both labels. An unknown label fails by
// name, and a label must be a string or null.
TEST_F(PluginsTest, ALabelChoosesAnotherWindow) {
  FakeWindow other("other");
  other.title_text = "Second";
  app.add_window(other);
  EXPECT_EQ(ok(call("window", "title", {{"label", "other"}})), "Second");
  EXPECT_EQ(ok(call("window", "title", Json::object(), "other", "main")), "Second");
  EXPECT_EQ(ok(call("window", "get_all_windows")), Json::array({"main", "other"}));

  EXPECT_EQ(failure(call("window", "title", {{"label", "gone"}})), "window \"gone\" not found");
  EXPECT_EQ(failure(call("window", "title", {{"label", 3}})),
            "invalid args `label` for command `title`: expected a string or null, found an "
            "integer");
}

// The native failure text reaches the page unchanged, for toggle_maximize as much as for queries.
TEST_F(PluginsTest, APlatformFailureReachesThePage) {
  main_window.destroyed = true;
  EXPECT_EQ(failure(call("window", "title")), "window main is destroyed");
  EXPECT_EQ(failure(call("window", "internal_toggle_maximize")), "window main is destroyed");
}

// Toggling flips maximized from false to true, and is_maximized then reads true back through the
// plugin.
TEST_F(PluginsTest, ToggleMaximizeActsOnTheWindow) {
  EXPECT_EQ(ok(call("window", "internal_toggle_maximize")), nullptr);
  EXPECT_TRUE(main_window.maximized);
  EXPECT_EQ(ok(call("window", "is_maximized")), true);
}

// Commands of other platforms are answered, and each failure names the platform that has them.
TEST_F(PluginsTest, OtherPlatformsCommandsFailClearly) {
  EXPECT_EQ(failure(call("window", "activity_name")),
            "Command activity_name is not available on this platform: only Android has it");
  EXPECT_EQ(failure(call("window", "scene_identifier")),
            "Command scene_identifier is not available on this platform: only iOS has it");
}

// get_all_webviews pairs each label with its window's label. Position and size come from the
// fake's fixed values. A caller web view that is not registered, "nowhere", fails when no label is
// given, and devtools are refused.
TEST_F(PluginsTest, WebviewQueries) {
  FakeWebView side("side", "main");
  app.add_webview(side);
  EXPECT_EQ(ok(call("webview", "get_all_webviews")),
            Json::parse(R"([{"label":"main","windowLabel":"main"},
                            {"label":"side","windowLabel":"main"}])"));
  EXPECT_EQ(ok(call("webview", "webview_position")), Json({{"x", 0}, {"y", 0}}));
  EXPECT_EQ(ok(call("webview", "webview_size", {{"label", "side"}})),
            Json({{"width", 1800}, {"height", 1230}}));
  EXPECT_EQ(failure(call("webview", "webview_size", Json::object(), "main", "nowhere")),
            "webview \"nowhere\" not found");
  EXPECT_THAT(failure(call("webview", "internal_toggle_devtools")),
              HasSubstr("the developer tools are disabled"));
}

}  // namespace
}  // namespace corvane::shell::testing
