#pragma once
// Events from the native side to the pages that listen for them. A page registers a listener with
// the `event` plugin's `listen` command; the shell delivers an event to it by evaluating, in the
// web view that registered it, `window.__CORVANE__.runCallback(<handler>, {event, id, payload})`.
//
// Call these on the entry thread (where the backend's window and drag callbacks already run).
#include <string>
#include <string_view>

#include "bridge/request.hpp"

namespace corvane::shell {

class App;

// Whom an event is meant for. A listener names one when it registers; `emit_to` names one when it
// sends.
struct EventTarget {
  enum class Kind { Any, AnyLabel, Window, Webview };
  Kind kind = Kind::Any;
  std::string label;  // empty for Any

  bool operator==(const EventTarget&) const = default;
};

// Delivers `event` to the listeners of `target`: what the `emit_to` command does. Any on either
// side is a wildcard: a listener of target Any hears every event of its name, and emitting to Any
// reaches every listener. Otherwise the labels must be equal and the kinds agree, AnyLabel agreeing
// with Window and Webview. Does nothing when no page listens (or the `event` plugin is not
// registered).
void emit_event_to(App& app, const EventTarget& target, std::string_view event,
                   const bridge::Json& payload);

// Delivers `event` to target Any: what the `emit` command does. The backend uses it for the
// drag-and-drop events.
void emit_event(App& app, std::string_view event, const bridge::Json& payload);

// The user asked to close window `window_label`: emits kCloseRequestedEvent ({label}) to the
// window's listeners, and the app-level event kCloseRequestedAppEvent to the listeners that the
// `app` plugin's register_listener recorded. It does not keep the window open.
void emit_close_requested(App& app, std::string_view window_label);

// The page in web view `webview_label` was replaced (a navigation or reload committed): its
// callbacks are gone, so the listeners it registered with `event` and `app` are dropped. The
// backend calls this when a new page starts loading in a web view.
void forget_page_listeners(App& app, std::string_view webview_label);

// Event names the backend emits, with payload {paths: [..], position: {x, y}} (physical pixels
// in the web view's client area).
inline constexpr std::string_view kDragEnterEvent = "corvane://drag-enter";
inline constexpr std::string_view kDragOverEvent = "corvane://drag-over";
inline constexpr std::string_view kDragDropEvent = "corvane://drag-drop";
inline constexpr std::string_view kDragLeaveEvent = "corvane://drag-leave";
inline constexpr std::string_view kCloseRequestedEvent = "corvane://close-requested";
inline constexpr std::string_view kCloseRequestedAppEvent = "close-requested";

}  // namespace corvane::shell
