/*
 * Keeps listeners in a vector in registration order and gives each a nonzero id from a counter.
 * target_hears matches a listener's target against the target an event was emitted to.
 */
#include "shell/plugins/event_listeners.hpp"

#include <algorithm>

namespace corvane::shell {

bool target_hears(const EventTarget& listener, const EventTarget& emitted) {
  using Kind = EventTarget::Kind;
  // Example: a listener on {Window, "main"} does not hear {Webview, "main"}, because neither kind
  // is AnyLabel and the kinds differ. {AnyLabel, "main"} hears both.
  if (listener.kind == Kind::Any || emitted.kind == Kind::Any) return true;
  if (listener.label != emitted.label) return false;
  return listener.kind == Kind::AnyLabel || emitted.kind == Kind::AnyLabel ||
         listener.kind == emitted.kind;
}

std::uint32_t EventListeners::add(std::string event, EventTarget target, std::uint32_t handler,
                                  std::string webview) {
  const std::uint32_t id = next_id_++;
  if (next_id_ == 0) next_id_ = 1;  // id 0 is never handed out, even after wrapping
  listeners_.push_back({id, std::move(event), std::move(target), handler, std::move(webview)});
  return id;
}

bool EventListeners::remove(std::string_view event, std::uint32_t id, std::string_view webview) {
  // Ids can repeat once the counter wraps, so the event name and web view must match too. Every
  // match is erased.
  auto removed = std::erase_if(listeners_, [&](const EventListener& l) {
    return l.id == id && l.event == event && l.webview == webview;
  });
  return removed != 0;
}

std::vector<EventListener> EventListeners::hearing(std::string_view event,
                                                   const EventTarget& emitted) const {
  std::vector<EventListener> out;
  std::ranges::copy_if(listeners_, std::back_inserter(out), [&](const EventListener& l) {
    return l.event == event && target_hears(l.target, emitted);
  });
  return out;
}

}  // namespace corvane::shell
