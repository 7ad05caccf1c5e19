/*
 * Serializes a window record into JSON and builds the program's own main window. A set of
 * overloaded `to_json` functions turns each field type into JSON: enums become their string names,
 * empty optionals become null, URLs become their `href`, paths use their generic form, and colors
 * become four-number arrays. A macro builds a table of `Field` rows, each pairing a member's
 * spelled name with a getter that calls the matching overload. `window_fields` walks that table in
 * order, and `main_window` parses the application address and fills every field explicitly.
 */
#include "config/window.hpp"

#include <type_traits>

namespace corvane::config {
namespace {

using nlohmann::json;

// Any value other than `light` maps to "dark", so a theme added later would silently serialize as
// dark.
std::string_view name(Theme t) {
  return t == Theme::light ? "light" : "dark";
}

std::string_view name(TitleBarStyle s) {
  switch (s) {
    case TitleBarStyle::visible:
      return "visible";
    case TitleBarStyle::transparent:
      return "transparent";
    case TitleBarStyle::overlay:
      return "overlay";
  }
  // Reached only for a value outside the named enumerators, such as one cast from an integer; it
  // falls back to the first name.
  return "visible";
}

std::string_view name(ThrottlingPolicy p) {
  switch (p) {
    case ThrottlingPolicy::disabled:
      return "disabled";
    case ThrottlingPolicy::suspend:
      return "suspend";
    case ThrottlingPolicy::throttle:
      return "throttle";
  }
  return "disabled";
}

std::string_view name(ScrollBarStyle s) {
  // `normal` is written as "default", not "normal"; any other value gives "fluentOverlay".
  return s == ScrollBarStyle::normal ? "default" : "fluentOverlay";
}

std::string_view name(WindowEffects::State s) {
  switch (s) {
    case WindowEffects::State::followsWindowActiveState:
      return "followsWindowActiveState";
    case WindowEffects::State::active:
      return "active";
    case WindowEffects::State::inactive:
      return "inactive";
  }
  return "followsWindowActiveState";
}

json to_json(bool b) {
  return b;
}
json to_json(double d) {
  return d;
}
json to_json(const std::string& s) {
  return s;
}
json to_json(const Url& u) {
  return u.href();
}
json to_json(const std::filesystem::path& p) {
  // `generic_string` separates with '/' on every platform, so a Windows path `C:\a\b` is written
  // as "C:/a/b".
  return p.generic_string();
}
json to_json(Theme t) {
  return name(t);
}
json to_json(TitleBarStyle s) {
  return name(s);
}
json to_json(ThrottlingPolicy p) {
  return name(p);
}
json to_json(ScrollBarStyle s) {
  return name(s);
}
json to_json(const Color& c) {
  // Written as [red, green, blue, alpha]; a default `Color` gives [0,0,0,255].
  return json::array({c.red, c.green, c.blue, c.alpha});
}
json to_json(const LogicalPoint& p) {
  return json{{"x", p.x}, {"y", p.y}};
}
json to_json(const std::array<std::uint8_t, 16>& bytes) {
  // Written as an array of 16 numbers, one per byte.
  return json(bytes);
}

// `AppPath` writes its raw path; `ExternalUrl` and `CustomSchemeUrl` both write their `href`, so
// the output does not say which URL kind it was.
json to_json(const ContentAddress& address) {
  return std::visit(
      [](const auto& a) -> json {
        if constexpr (std::is_same_v<std::decay_t<decltype(a)>, AppPath>) {
          return a.path;
        } else {
          return a.url.href();
        }
      },
      address);
}

// A bool rule stays a bool. A margin becomes an object: a physical margin of 10 by 20 gives
// {"width":10,"height":20,"unit":"physical"}.
json to_json(const OverflowRule& rule) {
  if (const auto* flag = std::get_if<bool>(&rule)) return *flag;
  const auto& margin = std::get<OverflowMargin>(rule);
  return json{{"width", margin.width},
              {"height", margin.height},
              {"unit", margin.unit == OverflowMargin::Unit::physical ? "physical" : "logical"}};
}

// Declared here because `to_json(WindowEffects)` below calls it on optional members; that call
// does not depend on a template parameter, so ordinary lookup needs this declaration first.
template <class T>
json to_json(const std::optional<T>& value);

json to_json(const WindowEffects& e) {
  json out{{"effects", e.effects}};
  // An absent state is null; otherwise it is its name string.
  out["state"] = e.state ? json(name(*e.state)) : json(nullptr);
  out["radius"] = to_json(e.radius);
  out["color"] = to_json(e.color);
  return out;
}

template <class T>
json to_json(const std::optional<T>& value) {
  // An empty optional is null; otherwise the contained value goes to its own overload, so an
  // engaged `optional<Theme>` holding `dark` gives "dark".
  return value ? to_json(*value) : json(nullptr);
}

// The definition's fields in their order: the key each one is known by and where it lives.
struct Field {
  std::string_view key;
  // Filled with a captureless lambda, which converts to this plain function pointer.
  json (*get)(const WindowConfig&);
};

// `#member` makes the key the member's exact spelling. The lambda picks the `to_json` overload by
// the member's type, so a member type with no overload fails to compile.
#define CORVANE_FIELD(member)                                        \
  Field {                                                            \
#member, [](const WindowConfig& w) { return to_json(w.member); } \
  }

// The row order here is the order `window_fields` returns.
const Field kFields[] = {
    CORVANE_FIELD(label),
    CORVANE_FIELD(create),
    CORVANE_FIELD(url),
    CORVANE_FIELD(userAgent),
    CORVANE_FIELD(dragDropEnabled),
    CORVANE_FIELD(center),
    CORVANE_FIELD(x),
    CORVANE_FIELD(y),
    CORVANE_FIELD(width),
    CORVANE_FIELD(height),
    CORVANE_FIELD(minWidth),
    CORVANE_FIELD(minHeight),
    CORVANE_FIELD(maxWidth),
    CORVANE_FIELD(maxHeight),
    CORVANE_FIELD(preventOverflow),
    CORVANE_FIELD(resizable),
    CORVANE_FIELD(maximizable),
    CORVANE_FIELD(minimizable),
    CORVANE_FIELD(closable),
    CORVANE_FIELD(title),
    CORVANE_FIELD(fullscreen),
    CORVANE_FIELD(focus),
    CORVANE_FIELD(focusable),
    CORVANE_FIELD(transparent),
    CORVANE_FIELD(maximized),
    CORVANE_FIELD(visible),
    CORVANE_FIELD(decorations),
    CORVANE_FIELD(alwaysOnBottom),
    CORVANE_FIELD(alwaysOnTop),
    CORVANE_FIELD(visibleOnAllWorkspaces),
    CORVANE_FIELD(contentProtected),
    CORVANE_FIELD(skipTaskbar),
    CORVANE_FIELD(windowClassname),
    CORVANE_FIELD(theme),
    CORVANE_FIELD(titleBarStyle),
    CORVANE_FIELD(trafficLightPosition),
    CORVANE_FIELD(hiddenTitle),
    CORVANE_FIELD(acceptFirstMouse),
    CORVANE_FIELD(tabbingIdentifier),
    CORVANE_FIELD(additionalBrowserArgs),
    CORVANE_FIELD(shadow),
    CORVANE_FIELD(windowEffects),
    CORVANE_FIELD(incognito),
    CORVANE_FIELD(parent),
    CORVANE_FIELD(proxyUrl),
    CORVANE_FIELD(zoomHotkeysEnabled),
    CORVANE_FIELD(browserExtensionsEnabled),
    CORVANE_FIELD(useHttpsScheme),
    CORVANE_FIELD(devtools),
    CORVANE_FIELD(backgroundColor),
    CORVANE_FIELD(backgroundThrottling),
    CORVANE_FIELD(javascriptDisabled),
    CORVANE_FIELD(allowLinkPreview),
    CORVANE_FIELD(disableInputAccessoryView),
    CORVANE_FIELD(dataDirectory),
    CORVANE_FIELD(dataStoreIdentifier),
    CORVANE_FIELD(scrollBarStyle),
    CORVANE_FIELD(activityName),
    CORVANE_FIELD(createdByActivityName),
    CORVANE_FIELD(requestedBySceneIdentifier),
    CORVANE_FIELD(generalAutofillEnabled),
};

#undef CORVANE_FIELD

// Requires exactly 61 rows, so adding or removing a row fails the build until this count is
// changed as well.
static_assert(std::size(kFields) == 61);

}  // namespace

Result<WindowConfig> main_window(std::string_view app_url) {
  auto url = parse_url(app_url);
  if (!url) {
    // The message carries the rejected input and the parser's reason, so a bad build setting is
    // named in the error.
    return fail("window url \"" + std::string(app_url) + "\" is not a URL: " + url.error().text);
  }
  // Every field spelled out: this is the program's window, not the record's defaults.
  return WindowConfig{
      .label = "main",
      .create = true,
      .url = ExternalUrl{std::move(*url)},
      .userAgent = std::nullopt,
      .dragDropEnabled = true,
      .center = true,
      .x = std::nullopt,
      .y = std::nullopt,
      .width = 1200.0,
      .height = 820.0,
      .minWidth = 380.0,
      .minHeight = 600.0,
      .maxWidth = std::nullopt,
      .maxHeight = std::nullopt,
      .preventOverflow = std::nullopt,
      .resizable = true,
      .maximizable = true,
      .minimizable = true,
      .closable = true,
      .title = "Corvane",
      .fullscreen = false,
      .focus = true,
      .focusable = true,
      .transparent = false,
      .maximized = false,
      .visible = true,
      .decorations = true,
      .alwaysOnBottom = false,
      .alwaysOnTop = false,
      .visibleOnAllWorkspaces = false,
      .contentProtected = false,
      .skipTaskbar = false,
      .windowClassname = std::nullopt,
      .theme = std::nullopt,
      .titleBarStyle = TitleBarStyle::visible,
      .trafficLightPosition = std::nullopt,
      .hiddenTitle = false,
      .acceptFirstMouse = false,
      .tabbingIdentifier = std::nullopt,
      .additionalBrowserArgs = std::nullopt,
      .shadow = true,
      .windowEffects = std::nullopt,
      .incognito = false,
      .parent = std::nullopt,
      .proxyUrl = std::nullopt,
      .zoomHotkeysEnabled = false,
      .browserExtensionsEnabled = false,
      .useHttpsScheme = false,
      .devtools = std::nullopt,
      .backgroundColor = std::nullopt,
      .backgroundThrottling = std::nullopt,
      .javascriptDisabled = false,
      .allowLinkPreview = true,
      .disableInputAccessoryView = false,
      .dataDirectory = std::nullopt,
      .dataStoreIdentifier = std::nullopt,
      .scrollBarStyle = ScrollBarStyle::normal,
      .activityName = std::nullopt,
      .createdByActivityName = std::nullopt,
      .requestedBySceneIdentifier = std::nullopt,
      .generalAutofillEnabled = true,
  };
}

// One pair per table row, in table order. The keys view the string literals made by the macro, so
// they stay valid after this returns.
std::vector<std::pair<std::string_view, nlohmann::json>> window_fields(const WindowConfig& window) {
  std::vector<std::pair<std::string_view, json>> out;
  out.reserve(std::size(kFields));
  for (const auto& field : kFields) out.emplace_back(field.key, field.get(window));
  return out;
}

}  // namespace corvane::config
