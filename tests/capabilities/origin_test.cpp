/*
 * Checks whether a page URL counts as local to the application or as remote. It covers both scheme
 * forms and the extra rules for a frontend address and for application schemes. Each case parses a
 * URL, classifies it under an OriginRules value and compares is_local. A remote result must also
 * carry the URL it was given, unchanged.
 */
#include "capabilities/origin.hpp"

#include <gtest/gtest.h>

namespace corvane::capabilities {
namespace {

// Each URL is tested under both forms. With HostSuffix, only http or https to the exact app host
// under .localhost is local. With SchemeHost, only the app scheme with host localhost is local.
// Port, letter case and path do not change the outcome, but an extra subdomain, a lookalike name
// or another scheme does.
TEST(Origin, ClassifiesBothSchemeForms) {
  struct Case {
    SchemeForm form;
    const char* page;
    bool local;
  };
  constexpr auto W = SchemeForm::HostSuffix;
  constexpr auto G = SchemeForm::SchemeHost;
  const Case cases[] = {
      {W, "http://corvane.localhost/", true},
      {W, "https://corvane.localhost/index.html", true},
      {W, "http://corvane.localhost:8080/", true},  // the port takes no part
      {W, "http://CORVANE.localhost/", true},       // hosts are lower-cased when parsed
      {W, "https://corvane.example/", false},       // the hosted application
      {W, "http://localhost:5173/", false},         // the development server
      {W, "http://evil.corvane.localhost/", false},
      {W, "http://corvanex.localhost/", false},
      {W, "http://other.localhost/", false},
      {W, "ws://corvane.localhost/", false},
      {W, "corvane://localhost/", false},
      {G, "corvane://localhost/index.html", true},
      {G, "corvane://localhost", true},
      {G, "corvane://evil.localhost/", false},
      {G, "http://corvane.localhost/", false},
      {G, "https://corvane.localhost/", false},
      {G, "https://corvane.example/", false},
      {G, "http://localhost:5173/", false},
      {G, "ipc://localhost/x", false},
  };
  for (const Case& c : cases) {
    // A fresh default OriginRules for each case keeps one case's form from carrying into the next,
    // and only form is changed.
    OriginRules rules;
    rules.form = c.form;
    auto url = parse_url(c.page);
    ASSERT_TRUE(url) << c.page;
    const Origin origin = classify_origin(*url, rules);
    EXPECT_EQ(origin.is_local(), c.local) << c.page;
    // A remote origin hands back the parsed URL, so the pointer is checked before it is
    // dereferenced and compared.
    if (!c.local) {
      ASSERT_NE(origin.remote_url(), nullptr);
      EXPECT_EQ(*origin.remote_url(), *url);
    }
  }
}

// frontend_url matches on host and port, so 5173 is local and 5174 is not. Each name in
// app_schemes adds local pages under both forms: as a .localhost host over http or https, or as
// its own scheme once the form is switched to SchemeHost.
TEST(Origin, FrontendAddressAndAppSchemesMakePagesLocal) {
  OriginRules rules;
  rules.frontend_url = *parse_url("http://localhost:5173/");
  rules.app_schemes = {"extra"};
  EXPECT_TRUE(is_local_page(*parse_url("http://localhost:5173/x"), rules));
  EXPECT_FALSE(is_local_page(*parse_url("http://localhost:5174/x"), rules));
  EXPECT_TRUE(is_local_page(*parse_url("http://extra.localhost/"), rules));
  EXPECT_TRUE(is_local_page(*parse_url("https://extra.localhost/"), rules));
  EXPECT_FALSE(is_local_page(*parse_url("ws://extra.localhost/"), rules));
  rules.form = SchemeForm::SchemeHost;
  EXPECT_TRUE(is_local_page(*parse_url("extra://localhost/"), rules));
  EXPECT_FALSE(is_local_page(*parse_url("other://localhost/"), rules));
}

}  // namespace
}  // namespace corvane::capabilities
