/*
 * Handles one text posted by a page. It parses the text, attaches the page URL, and hands the
 * request to the gate with a responder that delivers the answer back through the same web view.
 * When the text does not parse or the URL is invalid, the page only gets a console error and
 * neither callback runs.
 */
#include "bridge/message_handler.hpp"

#include <string>
#include <utility>

#include "bridge/callback_script.hpp"
#include "bridge/delivery.hpp"
#include "bridge/message.hpp"
#include "bridge/names.hpp"
#include "config/url.hpp"

namespace corvane::bridge {

void MessageHandler::handle(std::string_view text, std::shared_ptr<WebviewPort> webview) const {
  if (webview == nullptr) return;
  auto message = parse_message(text);
  if (!message) {
    webview->evaluate_script(console_error_script(message.error().text));
    return;
  }
  auto url = parse_url(webview->url());
  if (!url) {
    webview->evaluate_script(console_error_script("the page address is not a valid URL"));
    return;
  }
  InvokeRequest request = std::move(message->request);
  request.url = std::move(*url);
  // The fetch command itself and pages that found the bridge scheme blocked get answers written
  // directly, never queued.
  const bool channel_allowed =
      request.cmd != kFetchCommandKey && !message->custom_protocol_ipc_blocked;
  // The ids and labels are copied out before the request is moved into the gate.
  const std::uint32_t callback = request.callback;
  const std::uint32_t error = request.error;
  const std::string window_label = webview->window_label();
  const std::string webview_label = webview->webview_label();
  gate_.handle(std::move(request), window_label, webview_label,
               [webview = std::move(webview), &queue = queue_, callback, error,
                channel_allowed](Answer answer) {
                 deliver_answer(*webview, queue, callback, error, channel_allowed,
                                std::move(answer));
               });
}

}  // namespace corvane::bridge
