#pragma once
// URL patterns of the WHATWG URL Pattern standard, as far as a remote grant needs them: a
// pattern string with protocol, credentials, hostname, port, pathname, search and hash holding
// fixed text, `*` wildcards, named groups (`:name`), `{...}` groups and the `?`, `*`, `+`
// modifiers. Custom regular-expression groups and IPv6 host patterns are refused when compiled.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/error.hpp"
#include "config/url.hpp"

namespace corvane::capabilities {

class UrlPattern {
 public:
  // Compiles a constructor string such as "https://*.example.com/api/:version/*". Like the
  // standard's constructor without a base URL, the string must name a protocol.
  static Result<UrlPattern> compile(std::string_view pattern);

  bool test(const Url& url) const;
  bool test(std::string_view url) const;  // false when `url` does not parse

  const std::string& source() const { return source_; }

  // One piece of a compiled component.
  struct Part {
    enum class Kind : std::uint8_t { Fixed, Segment, Full } kind;
    enum class Modifier : std::uint8_t { None, Optional, ZeroOrMore, OneOrMore } modifier;
    std::string value;  // Fixed
    std::string prefix;
    std::string suffix;
  };
  struct Component {
    std::vector<Part> parts;
    char delimiter = 0;  // what a segment wildcard stops at; 0 for none
    bool matches(std::string_view text) const;
  };

 private:
  enum Index { kProtocol, kUsername, kPassword, kHostname, kPort, kPathname, kSearch, kHash };
  std::string source_;
  std::array<Component, 8> components_;
};

}  // namespace corvane::capabilities
