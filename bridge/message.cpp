/*
 * Parses a posted text into a BridgeMessage. The whole text is parsed first, with the parser's
 * exceptions turned into failures. Fields are then read in a fixed order: cmd, callback, error,
 * the optional payload and options, and finally the invoke key. The first failure is returned, so
 * later fields go unchecked. The helpers move strings out of the parsed Json rather than copying
 * them, which is why they take it by non-const reference.
 */
#include "bridge/message.hpp"

#include <cstdint>
#include <exception>
#include <string>
#include <utility>

#include "bridge/names.hpp"
#include "bridge/utf8.hpp"

namespace corvane::bridge {

namespace {

// Wraps a name in backticks for the failure texts, so cmd becomes `cmd`.
std::string field(std::string_view name) {
  std::string out;
  out.reserve(name.size() + 2);
  out.push_back('`');
  out.append(name).push_back('`');
  return out;
}

Result<std::string> string_field(Json& object, std::string_view name) {
  const auto it = object.find(name);
  if (it == object.end()) return fail("missing field " + field(name));
  if (!it->is_string()) return fail("field " + field(name) + " must be a string");
  // Moves the string out of the Json, leaving an empty string in its place; each field is read
  // only once.
  return std::move(it->get_ref<std::string&>());
}

Result<std::uint32_t> id_field(const Json& object, std::string_view name) {
  const auto it = object.find(name);
  if (it == object.end()) return fail("missing field " + field(name));
  // Integers only: 5.0 parses as a float, and ids are never written that way.
  if (it->is_number_unsigned() && it->get<std::uint64_t>() <= UINT32_MAX) {
    return static_cast<std::uint32_t>(it->get<std::uint64_t>());
  }
  return fail("field " + field(name) + " must be an unsigned 32-bit integer");
}

std::string lower_ascii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

Result<void> read_options(Json& options, BridgeMessage& message) {
  // A null options value counts the same as an absent one.
  if (options.is_null()) return {};
  if (!options.is_object()) return fail("field `options` must be an object");
  if (const auto headers = options.find("headers");
      headers != options.end() && !headers->is_null()) {
    if (!headers->is_object()) return fail("field `options.headers` must be an object");
    for (auto& [name, value] : headers->items()) {
      if (!value.is_string()) {
        return fail("header " + field(name) + " in `options.headers` must be a string");
      }
      // Names are lower-cased to match the lower-case header constants; when two names differ only
      // in case, the one iterated later replaces the earlier.
      message.request.headers.insert_or_assign(lower_ascii(name),
                                               std::move(value.get_ref<std::string&>()));
    }
  }
  if (const auto blocked = options.find("customProtocolIpcBlocked"); blocked != options.end()) {
    if (!blocked->is_boolean()) {
      return fail("field `options.customProtocolIpcBlocked` must be a boolean");
    }
    message.custom_protocol_ipc_blocked = blocked->get<bool>();
  }
  return {};
}

}  // namespace

Result<BridgeMessage> parse_message(std::string_view text) {
  Json json;
  try {
    json = Json::parse(text);
  } catch (const std::exception& e) {
    // The parser's message may quote bytes from the input, so it is made valid UTF-8 before it
    // becomes the failure text.
    return fail(repair_utf8(e.what()));
  }
  if (!json.is_object()) return fail("the message must be a JSON object");

  BridgeMessage message;
  auto cmd = string_field(json, "cmd");
  if (!cmd) return std::unexpected(std::move(cmd.error()));
  message.request.cmd = std::move(*cmd);
  auto callback = id_field(json, "callback");
  if (!callback) return std::unexpected(std::move(callback.error()));
  message.request.callback = *callback;
  auto error = id_field(json, "error");
  if (!error) return std::unexpected(std::move(error.error()));
  message.request.error = *error;
  // The payload is taken as it stands, of any JSON type; when it is absent the body keeps its
  // default.
  if (const auto payload = json.find("payload"); payload != json.end()) {
    message.request.body = std::move(*payload);
  }
  if (const auto options = json.find("options"); options != json.end()) {
    if (auto ok = read_options(*options, message); !ok)
      return std::unexpected(std::move(ok.error()));
  }
  // The invoke key is read last, so a message missing it fails only after every other field has
  // passed.
  auto key = string_field(json, kInvokeKeyField);
  if (!key) return std::unexpected(std::move(key.error()));
  message.request.invoke_key = std::move(*key);
  return message;
}

}  // namespace corvane::bridge
