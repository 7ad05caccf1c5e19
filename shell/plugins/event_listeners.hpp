#pragma once
// The listener registry of the `event` plugin, and the rule of which listeners hear an event.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/plugins/event.hpp"

namespace corvane::shell {

struct EventListener {
  std::uint32_t id = 0;       // the event id `listen` answered
  std::string event;          // the event name listened for
  EventTarget target;         // whose events are wanted
  std::uint32_t handler = 0;  // the page's callback id
  std::string webview;        // the web view whose page registered it: events are delivered there
};

// Any on either side is a wildcard; otherwise the labels must be equal and the kinds must agree,
// AnyLabel agreeing with every kind.
bool target_hears(const EventTarget& listener, const EventTarget& emitted);

class EventListeners {
 public:
  std::uint32_t add(std::string event, EventTarget target, std::uint32_t handler,
                    std::string webview);
  // Only the page's own web view may remove a listener; false when there is no such listener.
  bool remove(std::string_view event, std::uint32_t id, std::string_view webview);
  // The listeners that hear `event` sent to `emitted`, in registration order.
  void remove_webview(std::string_view webview) {
    std::erase_if(listeners_, [&](const EventListener& l) { return l.webview == webview; });
  }
  std::vector<EventListener> hearing(std::string_view event, const EventTarget& emitted) const;
  std::size_t size() const { return listeners_.size(); }

 private:
  std::uint32_t next_id_ = 1;
  std::vector<EventListener> listeners_;
};

}  // namespace corvane::shell
