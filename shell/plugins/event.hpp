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

// Delivers `event` to every listener registered with target Any: what the `emit` command does.
// The backend uses it for the drag-and-drop events and the close request. Does nothing when no
// page listens (or when the `event` plugin is not registered).
void emit_event(App& app, std::string_view event, const bridge::Json& payload);

// Delivers `event` to the listeners of `target`: what the `emit_to` command does. A listener of
// target AnyLabel{l} hears events sent to Window{l}, Webview{l} and AnyLabel{l}; emitting to
// AnyLabel{l} reaches the listeners of Window{l}, Webview{l} and AnyLabel{l}; emitting to Any
// reaches every listener.
void emit_event_to(App& app, const EventTarget& target, std::string_view event,
                   const bridge::Json& payload);

// Event names the backend emits (payload {paths: [..], position: {x, y}} in physical pixels of the
// web view's client area; drag-leave carries no paths).
inline constexpr std::string_view kDragEnterEvent = "corvane://drag-enter";
inline constexpr std::string_view kDragOverEvent = "corvane://drag-over";
inline constexpr std::string_view kDragDropEvent = "corvane://drag-drop";
inline constexpr std::string_view kDragLeaveEvent = "corvane://drag-leave";
// Sent when the user asks to close a window (payload {label}).
inline constexpr std::string_view kCloseRequestedEvent = "corvane://close-requested";

}  // namespace corvane::shell
