#pragma once
// Making a window's web view: engine settings, start-up scripts, the message channel and the
// handlers for navigation, new windows, close requests, zoom gestures and drops.
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "config/window.hpp"
#include "shell/app.hpp"
#include "shell/gtk/native_webview.hpp"

namespace corvane::shell::gtk {

// The script that gives every page its `ipc` object over the engine's message channel.
inline constexpr std::string_view kIpcScript =
    "Object.defineProperty(window, 'ipc', { value: Object.freeze({ postMessage: s=> "
    "window.webkit.messageHandlers.ipc.postMessage(s) }) });";
inline constexpr const char* kMessageChannel = "ipc";

// The web view for window `definition` in `context`, not yet placed in its window and not yet
// loading. `on_destroyed` runs once when GTK destroys it.
Result<std::unique_ptr<GtkNativeWebView>> make_webview(
    App& app, const App::Bridge& bridge, WebKitWebContext* context,
    const config::WindowConfig& definition, std::function<void(GtkNativeWebView&)> on_destroyed);

// The address a window loads first, or empty for none ("about:blank" loads nothing).
std::string first_address(const config::ContentAddress& url);

}  // namespace corvane::shell::gtk
