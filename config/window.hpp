#pragma once
// The window definition: one record per window, every field under its camel-case key in the
// definition's order. Sizes and positions are logical pixels.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/error.hpp"
#include "config/url.hpp"

namespace corvane::config {

// What a window loads first: an address on the web, a path inside the local assets, or an
// address on a custom scheme.
struct ExternalUrl {
  Url url;
  bool operator==(const ExternalUrl&) const = default;
};
struct AppPath {
  std::string path;
  bool operator==(const AppPath&) const = default;
};
struct CustomSchemeUrl {
  Url url;
  bool operator==(const CustomSchemeUrl&) const = default;
};
using ContentAddress = std::variant<ExternalUrl, AppPath, CustomSchemeUrl>;

// Shrink the window to fit the work area: on/off, or keep a margin free.
struct OverflowMargin {
  enum class Unit { physical, logical };
  Unit unit = Unit::physical;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const OverflowMargin&) const = default;
};
using OverflowRule = std::variant<bool, OverflowMargin>;

struct Color {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 255;
  bool operator==(const Color&) const = default;
};

struct WindowEffects {
  enum class State { followsWindowActiveState, active, inactive };
  std::vector<std::string> effects;
  std::optional<State> state;
  std::optional<double> radius;
  std::optional<Color> color;
  bool operator==(const WindowEffects&) const = default;
};

struct LogicalPoint {
  double x = 0;
  double y = 0;
  bool operator==(const LogicalPoint&) const = default;
};

enum class Theme { light, dark };
enum class TitleBarStyle { visible, transparent, overlay };
enum class ThrottlingPolicy { disabled, suspend, throttle };
enum class ScrollBarStyle { normal, fluentOverlay };

struct WindowConfig {
  std::string label;
  bool create = true;
  ContentAddress url;
  std::optional<std::string> userAgent;
  bool dragDropEnabled = true;
  bool center = false;
  std::optional<double> x;
  std::optional<double> y;
  double width = 800;
  double height = 600;
  std::optional<double> minWidth;
  std::optional<double> minHeight;
  std::optional<double> maxWidth;
  std::optional<double> maxHeight;
  std::optional<OverflowRule> preventOverflow;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  std::string title;
  bool fullscreen = false;
  bool focus = true;
  bool focusable = true;
  bool transparent = false;
  bool maximized = false;
  bool visible = true;
  bool decorations = true;
  bool alwaysOnBottom = false;
  bool alwaysOnTop = false;
  bool visibleOnAllWorkspaces = false;
  bool contentProtected = false;
  bool skipTaskbar = false;
  std::optional<std::string> windowClassname;
  std::optional<Theme> theme;
  TitleBarStyle titleBarStyle = TitleBarStyle::visible;
  std::optional<LogicalPoint> trafficLightPosition;
  bool hiddenTitle = false;
  bool acceptFirstMouse = false;
  std::optional<std::string> tabbingIdentifier;
  std::optional<std::string> additionalBrowserArgs;
  bool shadow = true;
  std::optional<WindowEffects> windowEffects;
  bool incognito = false;
  std::optional<std::string> parent;
  std::optional<Url> proxyUrl;
  bool zoomHotkeysEnabled = false;
  bool browserExtensionsEnabled = false;
  bool useHttpsScheme = false;
  std::optional<bool> devtools;
  std::optional<Color> backgroundColor;
  std::optional<ThrottlingPolicy> backgroundThrottling;
  bool javascriptDisabled = false;
  bool allowLinkPreview = true;
  bool disableInputAccessoryView = false;
  std::optional<std::filesystem::path> dataDirectory;
  std::optional<std::array<std::uint8_t, 16>> dataStoreIdentifier;
  ScrollBarStyle scrollBarStyle = ScrollBarStyle::normal;
  std::optional<std::string> activityName;
  std::optional<std::string> createdByActivityName;
  std::optional<std::string> requestedBySceneIdentifier;
  bool generalAutofillEnabled = true;

  bool operator==(const WindowConfig&) const = default;
};

// The window `main` with this program's values; `app_url` is the hosted application's address
// (the build setting), which must parse as a URL.
Result<WindowConfig> main_window(std::string_view app_url);

// Every field as (camel-case key, JSON value), in the definition's order; absent fields are null.
std::vector<std::pair<std::string_view, nlohmann::json>> window_fields(const WindowConfig& window);

}  // namespace corvane::config
