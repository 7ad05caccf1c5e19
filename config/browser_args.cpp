/*
 * Builds the web view's switch string from a window's settings, turning a proxy URL into one
 * --proxy-server switch.
 */
#include "config/browser_args.hpp"

namespace corvane::config {

Result<std::string> proxy_switch(const Url& proxy) {
  std::string_view prefix;
  std::optional<std::uint16_t> port = proxy.port;
  if (proxy.scheme == "http") {
    prefix = " --proxy-server=http://";
    if (!port) port = 80;  // the parser leaves out a scheme's default port
  } else if (proxy.scheme == "socks5") {
    prefix = " --proxy-server=socks5://";
  } else {
    return fail("proxy address \"" + proxy.href() + "\": scheme must be http or socks5");
  }
  if (!proxy.host || proxy.host->empty()) {
    return fail("proxy address \"" + proxy.href() + "\" has no host");
  }
  // A SOCKS5 address gets no default port, so one without an explicit port fails here.
  if (!port) return fail("proxy address \"" + proxy.href() + "\" has no port");
  return std::string(prefix) + *proxy.host + ":" + std::to_string(*port);
}

Result<std::string> browser_args(const WindowConfig& window, bool autoplay_allowed) {
  // Given switches are returned as they stand, so the window's proxyUrl is neither added nor
  // checked.
  if (window.additionalBrowserArgs) return *window.additionalBrowserArgs;
  std::string args(kDefaultDisabledFeatures);
  if (autoplay_allowed) args += kAutoplaySwitch;
  if (window.proxyUrl) {
    auto proxy = proxy_switch(*window.proxyUrl);
    if (!proxy) return std::unexpected(proxy.error());
    args += *proxy;
  }
  return args;
}

}  // namespace corvane::config
