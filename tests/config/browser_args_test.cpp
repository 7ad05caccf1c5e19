/*
 * Checks the switch string built for the browser engine from a window definition. It covers the
 * default feature switches, an optional autoplay switch, a proxy switch, and an override that
 * replaces all of them.
 */
#include "config/browser_args.hpp"

#include <gtest/gtest.h>

namespace corvane::config {
namespace {

// Builds the main window and sets its proxy; value() fails the test if either step is rejected.
WindowConfig with_proxy(std::string_view proxy) {
  WindowConfig w = main_window("https://app.example/").value();
  w.proxyUrl = parse_url(proxy).value();
  return w;
}

TEST(BrowserArgs, DefaultSwitches) {
  EXPECT_EQ(browser_args(main_window("https://app.example/").value()).value(),
            "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
            "--autoplay-policy=no-user-gesture-required");
  // Passing false as the second argument drops the autoplay switch.
  EXPECT_EQ(browser_args(main_window("https://app.example/").value(), false).value(),
            "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection");
}

TEST(BrowserArgs, ProxySwitches) {
  const std::string base =
      "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
      "--autoplay-policy=no-user-gesture-required";
  EXPECT_EQ(browser_args(with_proxy("http://proxy.example:3128")).value(),
            base + " --proxy-server=http://proxy.example:3128");
  // An http proxy without a port gets port 80 written out explicitly.
  EXPECT_EQ(browser_args(with_proxy("http://proxy.example")).value(),
            base + " --proxy-server=http://proxy.example:80");
  EXPECT_EQ(browser_args(with_proxy("socks5://127.0.0.1:1080")).value(),
            base + " --proxy-server=socks5://127.0.0.1:1080");
}

TEST(BrowserArgs, UnusableProxiesAreErrors) {
  // Only http, and socks5 with an explicit port, are accepted. https, ftp, socks4 and socks5
  // without a port each give an error.
  for (const char* proxy : {"https://proxy.example:443", "ftp://proxy.example:21",
                            "socks5://proxy.example", "socks4://proxy.example:1080"}) {
    auto args = browser_args(with_proxy(proxy));
    EXPECT_FALSE(args) << proxy;
  }
}

TEST(BrowserArgs, AdditionalArgsReplaceEverything) {
  WindowConfig w = with_proxy("http://proxy.example:3128");
  w.additionalBrowserArgs = "--lang=fr";
  // Once additionalBrowserArgs is set, even to an empty string, it is returned as given and the
  // proxy is ignored.
  EXPECT_EQ(browser_args(w).value(), "--lang=fr");
  w.additionalBrowserArgs = "";
  EXPECT_EQ(browser_args(w).value(), "");
}

}  // namespace
}  // namespace corvane::config
