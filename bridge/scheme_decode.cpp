/*
 * Turns one POST to the bridge scheme into an InvokeRequest: the command key comes from the
 * percent-decoded path, then headers are checked one at a time and the body is kept as raw bytes
 * or parsed as JSON. Each failed check returns through fail() with the text the page will be
 * shown, so the first bad header decides the message. Lookups go through find_header, so header
 * names match without regard to ASCII case.
 */
#include "bridge/scheme_decode.hpp"

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include "bridge/header_value.hpp"
#include "bridge/media_type.hpp"
#include "bridge/names.hpp"
#include "bridge/utf8.hpp"
#include "config/url.hpp"

namespace corvane::bridge {

namespace {

constexpr std::string_view kOctetStream = "application/octet-stream";
constexpr std::string_view kJson = "application/json";

// Gives the value of one hex digit in either case, or -1, which makes command_key_from_path keep
// the `%` as typed.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string lower_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// A header the decoder requires as text: the value, or the text the page gets.
Result<std::string_view> text_header(const HttpHeaders& headers, std::string_view name) {
  // An absent value and a value that is not visible ASCII fail with different texts, and both
  // texts use the name as the caller gave it.
  const std::string* value = find_header(headers, name);
  if (value == nullptr) return fail("missing " + std::string(name) + " header");
  if (!is_visible_ascii(*value)) {
    return fail(std::string(name) + " header value must be a string");
  }
  return std::string_view(*value);
}

Result<std::uint32_t> id_header(const HttpHeaders& headers, std::string_view name) {
  auto text = text_header(headers, name);
  if (!text) return std::unexpected(std::move(text.error()));
  const auto id = parse_decimal_u32(*text);
  if (!id)
    return fail(std::string(name) + " header value must be a decimal unsigned 32-bit number");
  return *id;
}

}  // namespace

std::string command_key_from_path(std::string_view path) {
  // Everything up to and including the first `/` is dropped, and a path without a `/` is decoded
  // whole, so "/plugin%3Aapp%7Cversion" leaves "plugin%3Aapp%7Cversion".
  if (const auto slash = path.find('/'); slash != std::string_view::npos) {
    path.remove_prefix(slash + 1);
  }
  std::string key;
  key.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    // An escape needs two characters after the `%`. "%3A" gives 3*16+10 = 58, which is ':', and
    // "%7C" gives 124, which is '|', so the key above becomes "plugin:app|version". A short or
    // non-hex escape such as "%zz" or a trailing "%4" stays as typed.
    if (path[i] == '%' && i + 2 < path.size()) {
      const int high = hex_value(path[i + 1]), low = hex_value(path[i + 2]);
      if (high >= 0 && low >= 0) {
        key.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    key.push_back(path[i]);
  }
  return repair_utf8(key);
}

Result<InvokeRequest> decode_scheme_request(SchemeRequest& request) {
  InvokeRequest out;
  out.cmd = command_key_from_path(request.path);

  // With no Content-Type, or one that is not visible ASCII, the body is taken as raw bytes rather
  // than refused.
  std::string content_type(kOctetStream);
  if (const std::string* value = find_header(request.headers, "content-type");
      value != nullptr && is_visible_ascii(*value)) {
    auto essence = media_type_essence(*value);
    if (!essence) return fail("unknown content type");
    content_type = std::move(*essence);
  }

  auto invoke_key = text_header(request.headers, kInvokeKeyHeader);
  if (!invoke_key) return std::unexpected(std::move(invoke_key.error()));
  out.invoke_key = std::string(*invoke_key);

  // Origin is checked here instead of through text_header, so its failure texts name it "Origin"
  // even though the lookup uses the lower-case name.
  const std::string* origin = find_header(request.headers, "origin");
  if (origin == nullptr) return fail("missing Origin header");
  if (!is_visible_ascii(*origin)) return fail("Origin header value must be a string");
  auto url = parse_url(*origin);
  if (!url) return fail("Origin header is not a valid URL");
  out.url = std::move(*url);

  auto callback = id_header(request.headers, kCallbackHeader);
  if (!callback) return std::unexpected(std::move(callback.error()));
  out.callback = *callback;
  auto error = id_header(request.headers, kErrorHeader);
  if (!error) return std::unexpected(std::move(error.error()));
  out.error = *error;

  if (content_type == kOctetStream) {
    out.body = std::move(request.body);
  } else if (content_type == kJson) {
    try {
      // A parse error throws, and its message may quote bytes from the body, so the message is
      // repaired before it becomes the page's failure text.
      out.body = Json::parse(request.body.begin(), request.body.end());
    } catch (const std::exception& e) {
      return fail(repair_utf8(e.what()));
    }
  } else {
    return fail("content type " + content_type + " is not implemented");
  }

  // Every header is copied with a lower-cased name, including the ones checked above. A repeated
  // name is joined in arrival order, so "X-A: 1" followed by "x-a: 2" gives "x-a" = "1, 2".
  for (const auto& header : request.headers) {
    auto [it, inserted] =
        out.headers.try_emplace(repair_utf8(lower_ascii(header.name)), repair_utf8(header.value));
    if (!inserted) it->second.append(", ").append(repair_utf8(header.value));
  }
  return out;
}

}  // namespace corvane::bridge
