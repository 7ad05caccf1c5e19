#pragma once
// What travels between a page's transport, the gate and a command: the decoded request and its
// one answer.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/url.hpp"

namespace corvane::bridge {

using Json = nlohmann::json;
using Bytes = std::vector<std::uint8_t>;

// A request body: a JSON value, or raw bytes sent as application/octet-stream.
using Body = std::variant<Json, Bytes>;

struct InvokeRequest {
  std::string cmd;  // the command key, as the page sent it
  std::uint32_t callback = 0;
  std::uint32_t error = 0;
  Body body = Json::object();
  std::map<std::string, std::string> headers;  // header names in lower case
  Url url;                                     // the page that sent it
  std::string invoke_key;
};

// One answer: success with JSON text or raw bytes, or failure with a JSON value's text.
struct Answer {
  enum class Kind { Json, Raw, Failure };
  Kind kind = Kind::Json;
  std::string json;  // Json and Failure: JSON text
  Bytes raw;         // Raw

  static Answer ok_json(std::string text) { return {Kind::Json, std::move(text), {}}; }
  static Answer ok_raw(Bytes bytes) { return {Kind::Raw, {}, std::move(bytes)}; }
  static Answer failure(const Json& value) { return {Kind::Failure, value.dump(), {}}; }
  static Answer failure_text(const std::string& text) { return failure(Json(text)); }
  bool ok() const { return kind != Kind::Failure; }
};

// Called exactly once with the answer, from any thread; the transport that made it brings the
// answer back to the web view's thread.
using Responder = std::function<void(Answer)>;

}  // namespace corvane::bridge
