#pragma once
// The bridge scheme's handler: pages POST their requests to it; each is decoded, passed to the gate
// and answered with one response.
#include <memory>

#include "bridge/gate.hpp"
#include "bridge/webview_port.hpp"

namespace corvane::bridge {

class SchemeHandler {
 public:
  explicit SchemeHandler(const Gate& gate) : gate_(gate) {}

  // Answers one request through `reply`, now or (for a command that answers later) from another
  // thread. `webview` is the web view that sent it, null when that no longer exists. A request the
  // gate drops is never answered.
  void handle(SchemeRequest request, const WebviewPort* webview, SchemeReply reply) const;

 private:
  const Gate& gate_;
};

// The response for a gate's answer: status 200, the answer's content type and answer kind.
SchemeResponse answer_response(Answer answer);

}  // namespace corvane::bridge
