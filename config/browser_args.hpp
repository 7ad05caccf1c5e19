#pragma once
// The command-line switches given to the web view engine.
#include <string>

#include "config/error.hpp"
#include "config/url.hpp"
#include "config/window.hpp"

namespace corvane::config {

inline constexpr std::string_view kDefaultDisabledFeatures =
    "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection";
inline constexpr std::string_view kAutoplaySwitch = " --autoplay-policy=no-user-gesture-required";

// The proxy switch for a proxy address: " --proxy-server=http://host:port" for an http proxy,
// " --proxy-server=socks5://host:port" for a SOCKS5 one. Any other scheme, or an address without
// a host, is an error; an http proxy without a port uses 80, a SOCKS5 one must name its port.
Result<std::string> proxy_switch(const Url& proxy);

// The switches for a window: its `additionalBrowserArgs` when given (they replace everything,
// autoplay and proxy included), else the defaults, the autoplay switch when autoplay is allowed,
// and the proxy switch when the window names a proxy.
Result<std::string> browser_args(const WindowConfig& window, bool autoplay_allowed = true);

}  // namespace corvane::config
