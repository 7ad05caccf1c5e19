#pragma once
// The message transport's native side: texts a page posts through the web view's message channel,
// answered by scripts evaluated in the page.
#include <memory>
#include <string_view>

#include "bridge/channel_queue.hpp"
#include "bridge/gate.hpp"
#include "bridge/webview_port.hpp"

namespace corvane::bridge {

class MessageHandler {
 public:
  MessageHandler(const Gate& gate, ChannelQueue& queue) : gate_(gate), queue_(queue) {}

  // Handles one posted text from `webview`'s page. The answer may come later and from another
  // thread; it is delivered through `webview`, which the answer keeps alive until then.
  void handle(std::string_view text, std::shared_ptr<WebviewPort> webview) const;

 private:
  const Gate& gate_;
  ChannelQueue& queue_;
};

}  // namespace corvane::bridge
