#include "capabilities/origin.hpp"

#include <algorithm>
#include <string_view>

namespace corvane::capabilities {
namespace {

constexpr std::string_view kLocalhost = "localhost";
constexpr std::string_view kLocalhostSuffix = ".localhost";

bool same_origin(const Url& a, const Url& b) {
  return a.scheme == b.scheme && a.host == b.host && a.port == b.port;
}

bool registered(const OriginRules& rules, std::string_view scheme) {
  return std::find(rules.app_schemes.begin(), rules.app_schemes.end(), scheme) !=
         rules.app_schemes.end();
}

}  // namespace

bool is_local_page(const Url& page, const OriginRules& rules) {
  const std::string_view host = page.host ? std::string_view(*page.host) : std::string_view();
  if (rules.form == SchemeForm::HostSuffix) {
    // The local origin follows the page's own scheme: http, or https when the page is https.
    const std::string_view local_scheme = page.scheme == "https" ? "https" : "http";
    if (page.scheme == local_scheme &&
        host.size() == rules.local_scheme.size() + kLocalhostSuffix.size() &&
        host.starts_with(rules.local_scheme) && host.ends_with(kLocalhostSuffix)) {
      return true;
    }
    if (rules.frontend_url && same_origin(page, *rules.frontend_url)) return true;
    // With no front-end address the front end is the local origin itself, whose port is
    // absent; the first test already admits it whatever the port.
    if (page.scheme == local_scheme && host.ends_with(kLocalhostSuffix) &&
        registered(rules, host.substr(0, host.size() - kLocalhostSuffix.size()))) {
      return true;
    }
    return false;
  }
  // This web view addresses every custom scheme as <name>://localhost.
  if (page.scheme == rules.local_scheme && host == kLocalhost) return true;
  if (rules.frontend_url && same_origin(page, *rules.frontend_url)) return true;
  return host == kLocalhost && registered(rules, page.scheme);
}

Origin classify_origin(const Url& page, const OriginRules& rules) {
  return is_local_page(page, rules) ? Origin::local() : Origin::remote(page);
}

}  // namespace corvane::capabilities
