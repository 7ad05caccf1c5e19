#pragma once
// The local content scheme: every address on it is answered from the embedded asset table, with
// the one page as the fallback for any path the table does not hold.
#include <string>
#include <string_view>

#include "bridge/webview_port.hpp"
#include "config/assets.hpp"

namespace corvane::shell {

inline constexpr std::string_view kLocalScheme = "corvane";

// The address as the handler takes it: a web view that reaches custom schemes through an origin
// (`local_origin`, e.g. "http://corvane.localhost") has that origin rewritten to the scheme form
// "corvane://localhost"; any other address is returned unchanged.
std::string to_scheme_form(std::string_view address, std::string_view local_origin);

// Answers a request for `address` (scheme form). `local_origin` is the requesting window's local
// content origin, sent back in Access-Control-Allow-Origin.
bridge::SchemeResponse answer_local_request(const config::AssetTable& assets,
                                            std::string_view address,
                                            std::string_view local_origin);

}  // namespace corvane::shell
