/*
 * Converts WebKit custom-scheme requests into the bridge's engine-neutral requests and answers
 * them with bridge responses. read_scheme_request copies the method, path, headers and the whole
 * body. finish_scheme_request builds an in-memory stream response. reply_to wraps the request in a
 * shared PendingRequest, so copies of the returned callable share one flag and one reference; the
 * first call wins, and the answer is finished on the main loop, posted there when the call comes
 * from another thread.
 */
#include "shell/gtk/scheme_exchange.hpp"

#include <libsoup/soup.h>

#include <atomic>
#include <memory>

#include "shell/gtk/main_loop.hpp"

namespace corvane::shell::gtk {
namespace {

// Holds the engine's request until it is answered; the reference is given back on the main loop
// whichever thread lets go of it last.
struct PendingRequest {
  // Takes a reference of its own, so the request stays valid after the scheme handler returns and
  // until the last copy of the reply lets go.
  explicit PendingRequest(WebKitURISchemeRequest* r)
      : request(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(r))) {}
  ~PendingRequest() {
    // The reference is only given back on the main loop. The pointer is copied out before posting
    // because the struct is gone by the time the posted task runs.
    if (on_main_loop()) {
      g_object_unref(request);
    } else {
      WebKitURISchemeRequest* r = request;
      post_to_main_loop([r] { g_object_unref(r); });
    }
  }
  PendingRequest(const PendingRequest&) = delete;
  PendingRequest& operator=(const PendingRequest&) = delete;

  WebKitURISchemeRequest* request;
  std::atomic<bool> answered{false};
};

}  // namespace

Result<bridge::SchemeRequest> read_scheme_request(WebKitURISchemeRequest* request) {
  bridge::SchemeRequest out;
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  // With no method reported the request counts as a GET, and a missing path becomes empty.
  out.method = method != nullptr ? method : "GET";
  const char* path = webkit_uri_scheme_request_get_path(request);
  out.path = path != nullptr ? path : "";

  if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request)) {
    SoupMessageHeadersIter iter;
    soup_message_headers_iter_init(&iter, headers);
    const char* name = nullptr;
    const char* value = nullptr;
    while (soup_message_headers_iter_next(&iter, &name, &value)) {
      out.headers.push_back({name, value != nullptr ? value : ""});
    }
  }

  // The engine hands the body over as a stream already held in memory, so reading it here does
  // not wait on anything.
  GInputStream* body = webkit_uri_scheme_request_get_http_body(request);
  if (body != nullptr) {
    // A 64 KiB buffer on the stack, read until a zero-length read marks the end. A 150 KiB body
    // takes reads of 64, 64 and 22 KiB, then one of 0.
    std::uint8_t chunk[64 * 1024];
    for (;;) {
      GError* error = nullptr;
      gssize n = g_input_stream_read(body, chunk, sizeof chunk, nullptr, &error);
      // On failure whatever was read is thrown away, and the stream is released before returning.
      if (n < 0) {
        std::string why = error != nullptr ? error->message : "unknown error";
        g_clear_error(&error);
        g_object_unref(body);
        return fail("failed to read the request body: " + why);
      }
      if (n == 0) break;
      out.body.insert(out.body.end(), chunk, chunk + n);
    }
    g_object_unref(body);
  }
  return out;
}

void finish_scheme_request(WebKitURISchemeRequest* request, bridge::SchemeResponse response) {
  const gsize length = response.body.size();
  // The body is copied into the GBytes, so the stream does not depend on `response` outliving this
  // call.
  GBytes* bytes = g_bytes_new(response.body.data(), length);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  WebKitURISchemeResponse* answer =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(length));
  g_object_unref(stream);

  webkit_uri_scheme_response_set_status(answer, static_cast<guint>(response.status), nullptr);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& header : response.headers) {
    soup_message_headers_append(headers, header.name.c_str(), header.value.c_str());
  }
  // The engine takes the MIME type from its own field, not from the header list.
  if (const std::string* type = bridge::find_header(response.headers, "Content-Type")) {
    // Parameters after the first ';' are dropped, so "text/html; charset=utf-8" gives "text/html".
    // With no ';', find returns npos and the whole value is kept.
    std::string mime = type->substr(0, type->find(';'));
    webkit_uri_scheme_response_set_content_type(answer, mime.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(answer, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, answer);
  g_object_unref(answer);
}

bridge::SchemeReply reply_to(WebKitURISchemeRequest* request) {
  auto pending = std::make_shared<PendingRequest>(request);
  return [pending](bridge::SchemeResponse response) {
    // exchange returns the earlier value, so only the first call goes on and later ones return at
    // once.
    if (pending->answered.exchange(true)) return;
    if (on_main_loop()) {
      finish_scheme_request(pending->request, std::move(response));
      return;
    }
    // The posted task holds `pending`, which keeps the request referenced until the task runs.
    post_to_main_loop([pending, response = std::move(response)]() mutable {
      finish_scheme_request(pending->request, std::move(response));
    });
  };
}

}  // namespace corvane::shell::gtk
