#pragma once
// Decoding of one POST to the bridge scheme into a request for the gate.
#include <string>
#include <string_view>

#include "bridge/request.hpp"
#include "bridge/webview_port.hpp"
#include "config/error.hpp"

namespace corvane::bridge {

// The command key of a request path: what follows its first `/`, percent-decoded. Bytes that do not
// form UTF-8 become U+FFFD, so a key can always be written back to the page as JSON.
std::string command_key_from_path(std::string_view path);

// Checks, in order: content type, invoke key, `Origin`, callback id, error id, body. The first that
// fails ends decoding with the text the page receives. The body is moved out of `request`.
Result<InvokeRequest> decode_scheme_request(SchemeRequest& request);

}  // namespace corvane::bridge
