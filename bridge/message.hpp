#pragma once
// The request message a page posts on the message transport: a JSON object
// {cmd, callback, error, payload, options: {headers, customProtocolIpcBlocked}, <invoke key
// field>}.
#include <string_view>

#include "bridge/request.hpp"
#include "config/error.hpp"

namespace corvane::bridge {

struct BridgeMessage {
  InvokeRequest request;  // everything but the page URL, which the web view knows
  bool custom_protocol_ipc_blocked = false;
};

// Reads a posted text strictly; fails with the JSON parser's error text or a text naming the field
// that is missing or of the wrong type. A missing payload is an empty object; byte payloads arrive
// as JSON arrays and stay JSON.
Result<BridgeMessage> parse_message(std::string_view text);

}  // namespace corvane::bridge
