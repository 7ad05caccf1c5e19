#pragma once
// What the bridge's transports need from a web view engine, kept small so that the transports run
// and are tested without one. A backend (shell/gtk, later shell/win32) implements these on top of
// its engine: it turns an engine's scheme request into a SchemeRequest, hands posted texts to the
// message handler, and gives the transports a WebviewPort for the web view that sent them.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bridge/request.hpp"

namespace corvane::bridge {

struct HttpHeader {
  std::string name;
  std::string value;
  bool operator==(const HttpHeader&) const = default;
};
// In the order received or to be sent; names are compared without case.
using HttpHeaders = std::vector<HttpHeader>;

// The value of the first header named `name` (ASCII case-insensitive), or null.
const std::string* find_header(const HttpHeaders& headers, std::string_view name);

// One request to the bridge scheme, as the engine delivered it.
struct SchemeRequest {
  std::string method;   // as sent: "POST", "OPTIONS", ...
  std::string path;     // still percent-encoded, e.g. "/plugin%3Aapp%7Cversion"; no query
  HttpHeaders headers;  // as received
  Bytes body;
};

struct SchemeResponse {
  int status = 200;
  HttpHeaders headers;  // sent in this order
  Bytes body;
};

// Sends the one response to a scheme request. Called exactly once, possibly later and from another
// thread: the backend brings the call back to the web view's thread, and drops the response if the
// request is gone by then.
using SchemeReply = std::function<void(SchemeResponse)>;

// The web view that sent a request, as the transports see it.
class WebviewPort {
 public:
  virtual ~WebviewPort() = default;
  // Called on the web view's thread while a request is decoded.
  virtual std::string window_label() const = 0;
  virtual std::string webview_label() const = 0;
  // The address of the page the web view shows now (the message transport's page URL).
  virtual std::string url() const = 0;
  // Runs `script` in the web view's top-level page. Callable from any thread: the backend brings it
  // to the web view's thread, and drops it when the web view no longer exists.
  virtual void evaluate_script(std::string script) = 0;
};

}  // namespace corvane::bridge
