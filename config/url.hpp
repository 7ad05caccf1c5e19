#pragma once
// A URL parser that follows the WHATWG URL standard for what this program sees: the hosted
// application's address, the development server's address, `Origin` headers and page addresses.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/error.hpp"

namespace corvane {

struct Url {
  std::string scheme;  // lower case, without ':'
  std::string username;
  std::string password;
  std::optional<std::string> host;  // serialized host: domain (ASCII, lower case), IPv4, or [IPv6]
  std::optional<std::uint16_t> port;    // absent when none or the scheme's default
  std::string path;                     // serialized path ("/a/b", or the opaque path)
  std::optional<std::string> query;     // without '?'
  std::optional<std::string> fragment;  // without '#'
  bool opaque_path = false;

  std::string href() const;  // the serialization, as the standard's href getter
  std::string hostname() const { return host.value_or(""); }
  bool special() const;  // http, https, ws, wss, ftp, file
  bool operator==(const Url&) const = default;
};

// Parses `input` (relative to `base`, a URL this function made, when given). Fails with a short
// reason, as the standard's "failure", for what cannot be parsed, and also for a domain that
// would need IDNA processing (non-ASCII, or a label starting with "xn--"), which is not mapped.
Result<Url> parse_url(std::string_view input, const Url* base = nullptr);

}  // namespace corvane
