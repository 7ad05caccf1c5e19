/*
 * Answers each request to the bridge scheme. OPTIONS preflights get CORS headers, any method other
 * than POST gets 405, and a POST is decoded and passed to the gate, whose Answer answer_response
 * turns into the reply. Every response passes through with_cors.
 */
#include "bridge/scheme_handler.hpp"

#include <string>
#include <utility>

#include "bridge/names.hpp"
#include "bridge/scheme_decode.hpp"

namespace corvane::bridge {

namespace {

Bytes to_bytes(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// Pages of any origin post to the bridge scheme and must be able to read the answer kind.
SchemeResponse with_cors(SchemeResponse response) {
  // Expose-Headers is what lets a cross-origin page script read the answer-kind header at all.
  response.headers.push_back({"Access-Control-Allow-Origin", "*"});
  response.headers.push_back({"Access-Control-Expose-Headers", std::string(kAnswerKindHeader)});
  return response;
}

SchemeResponse text_response(int status, std::string_view text) {
  return with_cors({status, {{"Content-Type", "text/plain"}}, to_bytes(text)});
}

}  // namespace

// Every answer keeps the default status 200, failures included, so the page tells success from
// failure only by the answer-kind header: "ok" or "error".
SchemeResponse answer_response(Answer answer) {
  SchemeResponse response;
  switch (answer.kind) {
    case Answer::Kind::Json:
      response.headers = {{"Content-Type", "application/json"},
                          {std::string(kAnswerKindHeader), "ok"}};
      response.body = to_bytes(answer.json);
      break;
    case Answer::Kind::Raw:
      response.headers = {{"Content-Type", "application/octet-stream"},
                          {std::string(kAnswerKindHeader), "ok"}};
      response.body = std::move(answer.raw);
      break;
    case Answer::Kind::Failure:
      response.headers = {{"Content-Type", "application/json"},
                          {std::string(kAnswerKindHeader), "error"}};
      response.body = to_bytes(answer.json);
      break;
  }
  return with_cors(std::move(response));
}

void SchemeHandler::handle(SchemeRequest request, const WebviewPort* webview,
                           SchemeReply reply) const {
  // Method names are compared exactly as sent, so a lower-case "post" gets the 405.
  if (request.method == "OPTIONS") {
    reply(with_cors({200, {{"Access-Control-Allow-Headers", "*"}}, {}}));
    return;
  }
  if (request.method != "POST") {
    reply(text_response(405, "only POST and OPTIONS are allowed"));
    return;
  }
  if (webview == nullptr) {
    reply(text_response(500, "failed to acquire webview reference"));
    return;
  }
  // A decode failure is answered at once with status 500 and the decoder's text as plain text, and
  // the gate never sees it.
  auto decoded = decode_scheme_request(request);
  if (!decoded) {
    reply(text_response(500, decoded.error().text));
    return;
  }
  const std::string window_label = webview->window_label();
  const std::string webview_label = webview->webview_label();
  // The reply is moved into the responder, so it is sent only if, and when, the gate calls that
  // responder.
  gate_.handle(
      std::move(*decoded), window_label, webview_label,
      [reply = std::move(reply)](Answer answer) { reply(answer_response(std::move(answer))); });
}

}  // namespace corvane::bridge
