#pragma once
// Custom-scheme requests between WebKitGTK and the shell's handlers, which speak the bridge's
// engine-neutral request and response.
#include <webkit2/webkit2.h>

#include "bridge/webview_port.hpp"
#include "config/error.hpp"

namespace corvane::shell::gtk {

// The request as the handlers take it: method, percent-encoded path, headers and the whole body.
// Fails when the body cannot be read.
Result<bridge::SchemeRequest> read_scheme_request(WebKitURISchemeRequest* request);

// Answers `request` with `response` on the main loop.
void finish_scheme_request(WebKitURISchemeRequest* request, bridge::SchemeResponse response);

// The one reply to `request`, callable once from any thread: the answer is brought back to the
// main loop. A reply that is dropped uncalled leaves the request unanswered.
bridge::SchemeReply reply_to(WebKitURISchemeRequest* request);

}  // namespace corvane::shell::gtk
