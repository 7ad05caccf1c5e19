/*
 * Checks main_window, which builds the main window's configuration from an address, and
 * window_fields, which turns that configuration into ordered name/JSON pairs. main_window stores
 * the address as a parsed ExternalUrl and fails when it is not a URL. One test pins every field's
 * name, position and default value; another sets each structured kind of value and checks its JSON
 * shape.
 */
#include "config/window.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane::config {
namespace {

using nlohmann::json;

TEST(Window, ListsAllFieldsInOrderWithTheProgramsValues) {
  auto window = main_window("https://app.example/");
  ASSERT_TRUE(window) << window.error().text;
  // Listed in the order window_fields must produce; an unset optional field is expected as JSON
  // null.
  const std::vector<std::pair<std::string, json>> expected = {
      {"label", "main"},
      {"create", true},
      {"url", "https://app.example/"},
      {"userAgent", nullptr},
      {"dragDropEnabled", true},
      {"center", true},
      {"x", nullptr},
      {"y", nullptr},
      {"width", 1200.0},
      {"height", 820.0},
      {"minWidth", 380.0},
      {"minHeight", 600.0},
      {"maxWidth", nullptr},
      {"maxHeight", nullptr},
      {"preventOverflow", nullptr},
      {"resizable", true},
      {"maximizable", true},
      {"minimizable", true},
      {"closable", true},
      {"title", "Corvane"},
      {"fullscreen", false},
      {"focus", true},
      {"focusable", true},
      {"transparent", false},
      {"maximized", false},
      {"visible", true},
      {"decorations", true},
      {"alwaysOnBottom", false},
      {"alwaysOnTop", false},
      {"visibleOnAllWorkspaces", false},
      {"contentProtected", false},
      {"skipTaskbar", false},
      {"windowClassname", nullptr},
      {"theme", nullptr},
      {"titleBarStyle", "visible"},
      {"trafficLightPosition", nullptr},
      {"hiddenTitle", false},
      {"acceptFirstMouse", false},
      {"tabbingIdentifier", nullptr},
      {"additionalBrowserArgs", nullptr},
      {"shadow", true},
      {"windowEffects", nullptr},
      {"incognito", false},
      {"parent", nullptr},
      {"proxyUrl", nullptr},
      {"zoomHotkeysEnabled", false},
      {"browserExtensionsEnabled", false},
      {"useHttpsScheme", false},
      {"devtools", nullptr},
      {"backgroundColor", nullptr},
      {"backgroundThrottling", nullptr},
      {"javascriptDisabled", false},
      {"allowLinkPreview", true},
      {"disableInputAccessoryView", false},
      {"dataDirectory", nullptr},
      {"dataStoreIdentifier", nullptr},
      {"scrollBarStyle", "default"},
      {"activityName", nullptr},
      {"createdByActivityName", nullptr},
      {"requestedBySceneIdentifier", nullptr},
      {"generalAutofillEnabled", true},
  };
  // Pins the table's own length, so a row dropped from the table is caught here rather than only
  // as a size mismatch.
  ASSERT_EQ(expected.size(), 61u);
  const auto fields = window_fields(*window);
  ASSERT_EQ(fields.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Each mismatch reports its 1-based position, so a missing or extra field shows where the
    // order starts to shift.
    EXPECT_EQ(fields[i].first, expected[i].first) << "field " << i + 1;
    EXPECT_EQ(fields[i].second, expected[i].second) << expected[i].first;
  }
}

TEST(Window, TheAddressIsAnExternalUrl) {
  // The stored Url has a lowercased scheme and host, so later code sees the normalised form and
  // not the text as written.
  auto window = main_window("https://App.Example:443/").value();
  const auto* external = std::get_if<ExternalUrl>(&window.url);
  ASSERT_NE(external, nullptr);
  EXPECT_EQ(external->url.scheme, "https");
  EXPECT_EQ(external->url.hostname(), "app.example");
  EXPECT_EQ(external->url.path, "/");
}

TEST(Window, AnAddressThatIsNotAUrlIsAnError) {
  // These inputs fail: an empty string, plain words, a scheme with no host, and a host containing
  // a space.
  for (const char* bad : {"", "not a url", "https://", "https://exa mple.com/"}) {
    auto window = main_window(bad);
    EXPECT_FALSE(window) << '"' << bad << '"';
  }
}

TEST(Window, SerialisesTheOtherValueKinds) {
  WindowConfig w = main_window("https://app.example/").value();
  // Each assignment uses a different kind of value: an app path, a margin with a unit, a colour,
  // enums, effects with no colour, a point and a plain string.
  w.url = AppPath{"index.html"};
  w.preventOverflow = OverflowMargin{OverflowMargin::Unit::logical, 10, 20};
  w.backgroundColor = Color{1, 2, 3, 4};
  w.theme = Theme::dark;
  w.backgroundThrottling = ThrottlingPolicy::suspend;
  w.windowEffects = WindowEffects{{"mica"}, WindowEffects::State::active, 8.0, std::nullopt};
  w.trafficLightPosition = LogicalPoint{5, 6};
  w.dataDirectory = "/tmp/data";
  w.scrollBarStyle = ScrollBarStyle::fluentOverlay;

  json got;
  // The ordered pairs are gathered into one JSON object so each field can be checked by name.
  for (const auto& [key, value] : window_fields(w)) got[std::string(key)] = value;
  EXPECT_EQ(got["url"], "index.html");
  // Enums are written as their names, a colour as a four-number array, and the effects' missing
  // colour as null.
  EXPECT_EQ(got["preventOverflow"], (json{{"width", 10}, {"height", 20}, {"unit", "logical"}}));
  EXPECT_EQ(got["backgroundColor"], json::array({1, 2, 3, 4}));
  EXPECT_EQ(got["theme"], "dark");
  EXPECT_EQ(got["backgroundThrottling"], "suspend");
  EXPECT_EQ(
      got["windowEffects"],
      (json{{"effects", {"mica"}}, {"state", "active"}, {"radius", 8.0}, {"color", nullptr}}));
  EXPECT_EQ(got["trafficLightPosition"], (json{{"x", 5.0}, {"y", 6.0}}));
  EXPECT_EQ(got["dataDirectory"], "/tmp/data");
  EXPECT_EQ(got["scrollBarStyle"], "fluentOverlay");
}

}  // namespace
}  // namespace corvane::config
