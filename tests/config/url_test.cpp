/*
 * Checks parse_url against fixed inputs: the fields of the addresses the program parses and of one
 * full address, then table cases, then very long inputs. A table case gives an input, an optional
 * base and the expected href, or nullptr when parsing must fail. Each case's base is parsed first
 * and must succeed on its own. Every successful case also re-parses its href with no base and
 * expects an equal Url, so href() and parse_url are tested as a pair.
 */
#include "config/url.hpp"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

// The addresses the program itself parses: its hosted application, the development server, the
// local content origin in both forms and a bridge request address.
TEST(Url, ProgramAddresses) {
  auto app = parse_url("https://corvane.example/");
  ASSERT_TRUE(app) << app.error().text;
  EXPECT_EQ(app->scheme, "https");
  EXPECT_EQ(app->host, "corvane.example");
  EXPECT_EQ(app->port, std::nullopt);
  EXPECT_EQ(app->path, "/");
  // special() is true for https here and false for the custom scheme below; the Paths and Relative
  // cases show how the two kinds differ.
  EXPECT_TRUE(app->special());

  auto dev = parse_url("http://localhost:5173/");
  ASSERT_TRUE(dev);
  EXPECT_EQ(dev->hostname(), "localhost");
  EXPECT_EQ(dev->port, 5173);

  auto local = parse_url("http://corvane.localhost");
  ASSERT_TRUE(local);
  EXPECT_EQ(local->hostname(), "corvane.localhost");
  EXPECT_EQ(local->path, "/");
  // The input has no path, yet the path comes back as "/" and href() writes that slash out.
  EXPECT_EQ(local->href(), "http://corvane.localhost/");

  auto secure = parse_url("https://corvane.localhost:8443/x");
  ASSERT_TRUE(secure);
  EXPECT_EQ(secure->port, 8443);
  EXPECT_EQ(secure->path, "/x");

  auto scheme_form = parse_url("corvane://localhost/index.html");
  ASSERT_TRUE(scheme_form);
  EXPECT_FALSE(scheme_form->special());
  EXPECT_EQ(scheme_form->host, "localhost");
  EXPECT_EQ(scheme_form->path, "/index.html");

  auto bridge = parse_url("ipc://localhost/plugin%3Aapp%7Cversion");
  ASSERT_TRUE(bridge);
  EXPECT_EQ(bridge->scheme, "ipc");
  EXPECT_EQ(bridge->path, "/plugin%3Aapp%7Cversion");  // escapes are kept, not decoded
  EXPECT_EQ(bridge->href(), "ipc://localhost/plugin%3Aapp%7Cversion");
}

TEST(Url, FieldsOfAFullAddress) {
  // The scheme is lowercased and %65 in the username stays escaped. The '@' inside the password is
  // escaped to %40 because only the last '@' ends the userinfo. "/a/../b" collapses to "/b".
  auto u = parse_url("HTTPS://Us%65r:p@ss@[::1]:8443/a/../b?q=1#frag");
  ASSERT_TRUE(u) << u.error().text;
  EXPECT_EQ(u->scheme, "https");
  EXPECT_EQ(u->username, "Us%65r");
  EXPECT_EQ(u->password, "p%40ss");
  EXPECT_EQ(u->hostname(), "[::1]");
  EXPECT_EQ(u->port, 8443);
  EXPECT_EQ(u->path, "/b");
  EXPECT_EQ(u->query, "q=1");
  EXPECT_EQ(u->fragment, "frag");
  EXPECT_FALSE(u->opaque_path);

  // With no "//" after the scheme the rest is an opaque path, with no host; the query is still
  // split off at '?'.
  auto opaque = parse_url("mailto:someone@example.com?subject=hi");
  ASSERT_TRUE(opaque);
  EXPECT_TRUE(opaque->opaque_path);
  EXPECT_EQ(opaque->host, std::nullopt);
  EXPECT_EQ(opaque->path, "someone@example.com");

  // An empty query or fragment is present, and distinct from an absent one.
  auto empty = parse_url("http://a/?#");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->query, "");
  EXPECT_EQ(empty->fragment, "");
  EXPECT_EQ(empty->href(), "http://a/?#");
}

// One row of the parameterised table below.
struct Case {
  const char* input;
  const char* base;  // nullptr: none
  const char* href;  // nullptr: must fail
};

// gtest finds this overload by argument-dependent lookup and uses it to name a failing parameter
// by its input and base.
void PrintTo(const Case& c, std::ostream* os) {
  *os << '"' << c.input << '"' << (c.base ? std::string(" against ") + c.base : "");
}

class UrlCases : public testing::TestWithParam<Case> {};

TEST_P(UrlCases, ParsesToHref) {
  const Case& c = GetParam();
  std::optional<Url> base;
  if (c.base) {
    auto b = parse_url(c.base);
    // A base that fails to parse stops the case here, so a bad table row is not reported as a
    // parser result.
    ASSERT_TRUE(b) << b.error().text;
    base = *b;
  }
  // The base is held in an optional so a pointer to it can be passed; nullptr means no base.
  auto u = parse_url(c.input, base ? &*base : nullptr);
  if (!c.href) {
    // On an unexpected success the message shows what was produced; a failure must also carry
    // non-empty error text.
    ASSERT_FALSE(u) << "parsed to " << u->href();
    EXPECT_FALSE(u.error().text.empty());
    return;
  }
  ASSERT_TRUE(u) << u.error().text;
  EXPECT_EQ(u->href(), c.href);
  // What href() writes reads back as the same URL.
  auto again = parse_url(u->href());
  ASSERT_TRUE(again) << again.error().text;
  EXPECT_EQ(*again, *u);
}

// Special-scheme hosts are lowercased and percent-decoded before they are checked, so %41 gives
// 'A' and then 'a', while %25 gives a refused '%'. Non-special hosts keep their escapes and case,
// and a non-ASCII letter is percent-encoded as its UTF-8 bytes, é becoming %C3%A9. Hosts that are
// empty or made only of userinfo fail.
INSTANTIATE_TEST_SUITE_P(
    Hosts, UrlCases,
    testing::Values(Case{"http://EXAMPLE.com./", nullptr, "http://example.com./"},
                    Case{"http://ex%41mple.com/", nullptr, "http://example.com/"},
                    Case{"http://a..b/", nullptr, "http://a..b/"},
                    Case{"http://a_b-c*d/", nullptr, "http://a_b-c*d/"},
                    Case{"http://a%25b/", nullptr, nullptr},  // decodes to a forbidden '%'
                    Case{"http://a b/", nullptr, nullptr}, Case{"http://a^b/", nullptr, nullptr},
                    Case{"http://a%2Fb/", nullptr, nullptr}, Case{"http:///", nullptr, nullptr},
                    Case{"http://user@/", nullptr, nullptr},
                    Case{"foo://Ex%41mple/", nullptr, "foo://Ex%41mple/"},  // opaque: kept
                    Case{"foo://a\"{}`/", nullptr, "foo://a\"{}`/"},
                    Case{"foo://é/", nullptr, "foo://%C3%A9/"},
                    Case{"foo://a<b/", nullptr, nullptr}, Case{"foo://@x/", nullptr, "foo://x/"},
                    Case{"foo://", nullptr, "foo://"},
                    // Domains that would need IDNA processing are refused.
                    Case{"http://bücher.example/", nullptr, nullptr},
                    Case{"http://b%C3%BCcher.example/", nullptr, nullptr},
                    Case{"http://xn--bcher-kva.example/", nullptr, nullptr}));

INSTANTIATE_TEST_SUITE_P(
    Ipv4, UrlCases,
    testing::Values(Case{"http://127.1/", nullptr, "http://127.0.0.1/"},
                    Case{"http://0x7f.0.0.1/", nullptr, "http://127.0.0.1/"},
                    Case{"http://0177.0.0.01/", nullptr, "http://127.0.0.1/"},
                    Case{"http://4294967295/", nullptr, "http://255.255.255.255/"},
                    Case{"http://4294967296/", nullptr, nullptr},
                    Case{"http://1.2.65535/", nullptr, "http://1.2.255.255/"},
                    Case{"http://1.2.65536/", nullptr, nullptr},
                    Case{"http://256.1.1.1/", nullptr, nullptr},
                    Case{"http://1.2.3.4./", nullptr, "http://1.2.3.4/"},
                    Case{"http://1.2.3.4.5/", nullptr, nullptr},
                    Case{"http://0x/", nullptr, "http://0.0.0.0/"},
                    Case{"http://09/", nullptr, nullptr},  // ends in a number, not octal
                    Case{"http://1..2/", nullptr, nullptr},
                    Case{"http://99999999999999999999999/", nullptr, nullptr},
                    Case{"http://example.09a/", nullptr, "http://example.09a/"},
                    Case{"http://1.example/", nullptr, "http://1.example/"},
                    Case{"http://example.0x1/", nullptr, nullptr},
                    Case{"foo://127.1/", nullptr, "foo://127.1/"}));  // opaque hosts are not IPv4

// The output is lowercased with leading zeros dropped, and the longest run of two or more zero
// groups becomes '::', the first run winning a tie. 1:0:0:2:0:0:0:3 loses its run of three,
// 1:0:0:2:0:0:3:4 loses its first run of two, and lone zeros stay. An IPv4 tail fills the last two
// groups, 192.168 giving c0a8 and 0.1 giving 1.
INSTANTIATE_TEST_SUITE_P(
    Ipv6, UrlCases,
    testing::Values(Case{"http://[0:0:0:0:0:0:0:1]/", nullptr, "http://[::1]/"},
                    Case{"http://[::]/", nullptr, "http://[::]/"},
                    Case{"http://[1:0:0:2:0:0:0:3]/", nullptr, "http://[1:0:0:2::3]/"},
                    Case{"http://[1:0:0:2:0:0:3:4]/", nullptr, "http://[1::2:0:0:3:4]/"},
                    Case{"http://[1:0:2:0:3:0:4:0]/", nullptr, "http://[1:0:2:0:3:0:4:0]/"},
                    Case{"http://[ABCD::0001]/", nullptr, "http://[abcd::1]/"},
                    Case{"http://[::ffff:192.168.0.1]/", nullptr, "http://[::ffff:c0a8:1]/"},
                    Case{"http://[1:2:3:4:5:6:1.2.3.4]/", nullptr, "http://[1:2:3:4:5:6:102:304]/"},
                    Case{"foo://[::1]:7/", nullptr, "foo://[::1]:7/"},
                    Case{"http://[1:2:3:4:5:6:7:8:9]/", nullptr, nullptr},
                    Case{"http://[1::2::3]/", nullptr, nullptr},
                    Case{"http://[:1]/", nullptr, nullptr}, Case{"http://[1:]/", nullptr, nullptr},
                    Case{"http://[::01.2.3.4]/", nullptr, nullptr},
                    Case{"http://[::1.2.3]/", nullptr, nullptr},
                    Case{"http://[1:2:3:4:5:6:7:1.2.3.4]/", nullptr, nullptr},
                    Case{"http://[00001::]/", nullptr, nullptr},
                    Case{"http://[::1/", nullptr, nullptr},
                    Case{"http://[::1]x/", nullptr, nullptr}));

// A port equal to its scheme's default is dropped from href: 80 for http and ws, 443 for https and
// 21 for ftp. It is compared as a number, so 0080 counts as 80. A non-special scheme keeps any
// port, an empty port is the same as none, and file URLs refuse a port.
INSTANTIATE_TEST_SUITE_P(
    Ports, UrlCases,
    testing::Values(
        Case{"http://a:80/", nullptr, "http://a/"}, Case{"https://a:443/", nullptr, "https://a/"},
        Case{"https://a:80/", nullptr, "https://a:80/"}, Case{"ws://a:0080/", nullptr, "ws://a/"},
        Case{"ftp://a:21/", nullptr, "ftp://a/"}, Case{"foo://a:80/", nullptr, "foo://a:80/"},
        Case{"http://a:65535/", nullptr, "http://a:65535/"},
        Case{"http://a:/", nullptr, "http://a/"}, Case{"http://a:65536/", nullptr, nullptr},
        Case{"http://a:99999999999999999999/", nullptr, nullptr},
        Case{"http://a:1x/", nullptr, nullptr}, Case{"http://a:-1/", nullptr, nullptr},
        Case{"http://:80/", nullptr, nullptr}, Case{"file://a:80/", nullptr, nullptr}));

// '.' and '..' segments collapse, also when written with %2E, and '..' at the root stays there;
// backslashes split segments only in special schemes. The path encodes space, quote, angle
// brackets, backtick and braces but leaves '|' and '^'. A quote is encoded only in a special
// scheme's query. Outer controls and spaces are trimmed, and tabs and newlines are removed
// everywhere. In file URLs '|' after a drive letter becomes ':', '..' cannot climb above the
// drive, and a localhost host is emptied.
INSTANTIATE_TEST_SUITE_P(
    Paths, UrlCases,
    testing::Values(Case{"http://a/b/./c/../d", nullptr, "http://a/b/d"},
                    Case{"http://a/../../b", nullptr, "http://a/b"},
                    Case{"http://a/b/..", nullptr, "http://a/"},
                    Case{"http://a/b/%2E%2e/c", nullptr, "http://a/c"},
                    Case{"http://a/b/.%2E", nullptr, "http://a/"},
                    Case{"http://a/b/...", nullptr, "http://a/b/..."},
                    Case{"http://a\\b\\..\\c", nullptr, "http://a/c"},
                    Case{"foo://a/b\\..\\c", nullptr, "foo://a/b\\..\\c"},  // not special
                    Case{"http://a/ \"<>`{}|^", nullptr, "http://a/%20%22%3C%3E%60%7B%7D|^"},
                    Case{"http://a/é?é#é", nullptr, "http://a/%C3%A9?%C3%A9#%C3%A9"},
                    Case{"http://a/?'#'", nullptr, "http://a/?%27#'"},
                    Case{"foo://a/?'", nullptr, "foo://a/?'"},
                    Case{"foo:/.//b", nullptr, "foo:/.//b"},  // path "//b" is not a host
                    Case{"foo:a\x01"
                         "b c",
                         nullptr, "foo:a%01b c"},
                    Case{" \t\x01http://a/\tb\n\rc \x1f", nullptr, "http://a/bc"},
                    Case{"file:///C|/x/../..", nullptr, "file:///C:/"},
                    Case{"file://localhost/x", nullptr, "file:///x"},
                    Case{"file://C|/x", nullptr, "file:///C:/x"},
                    Case{"file:\\\\host\\share", nullptr, "file://host/share"}));

// A relative path replaces the base's last segment, and '..' stops at the root. A query or
// fragment alone keeps the rest of the base, and an empty input drops only the fragment. A scheme
// that matches a special base with no slashes stays relative, while a different scheme makes 'c'
// the host. A drive letter in the input replaces the base's drive, and a rooted path keeps it.
// Relative inputs fail without a base.
INSTANTIATE_TEST_SUITE_P(
    Relative, UrlCases,
    testing::Values(
        Case{"c", "http://a/b/d?q#f", "http://a/b/c"}, Case{"../c", "http://a/b/d", "http://a/c"},
        Case{"../../../c", "http://a/b/d", "http://a/c"},
        Case{"/c", "http://u:p@a:81/b/d", "http://u:p@a:81/c"},
        Case{"//x/c", "https://a/b", "https://x/c"}, Case{"\\\\x\\c", "https://a/b", "https://x/c"},
        Case{"?z", "http://a/b?q#f", "http://a/b?z"},
        Case{"#z", "http://a/b?q#f", "http://a/b?q#z"}, Case{"", "http://a/b?q#f", "http://a/b?q"},
        Case{"http:c", "http://a/b/d", "http://a/b/c"},
        Case{"https:c", "http://a/b/d", "https://c/"},
        Case{"index.html", "corvane://localhost/", "corvane://localhost/index.html"},
        Case{"../x", "foo://h/a/b", "foo://h/x"}, Case{"#z", "mailto:x@y", "mailto:x@y#z"},
        Case{"z", "mailto:x@y", nullptr},  // an opaque base only takes a fragment
        Case{"D|/x", "file:///C:/a", "file:///D:/x"}, Case{"/x", "file:///C:/a", "file:///C:/x"},
        Case{"c", nullptr, nullptr}, Case{"", nullptr, nullptr}, Case{"://a", nullptr, nullptr}));

// Hostile inputs, such as an Origin header, must stay linear: these would take minutes if a
// segment or a port digit cost time in proportion to what came before it.
TEST(Url, LongInputsParse) {
  std::string dots = "http://a/";
  for (int i = 0; i < 200000; ++i) dots += "b/../";
  auto u = parse_url(dots);
  ASSERT_TRUE(u);
  EXPECT_EQ(u->path, "/");

  // 200000 leading zeros followed by 8 still read as port 8, so the zeros must not count against
  // the port's range.
  auto port = parse_url("http://a:" + std::string(200000, '0') + "8/");
  ASSERT_TRUE(port);
  EXPECT_EQ(port->port, 8);

  // Only the last of the 200000 '@' ends the userinfo, leaving 'a' as the host.
  std::string at_signs = "http://" + std::string(200000, '@') + "a/";
  auto users = parse_url(at_signs);
  ASSERT_TRUE(users);
  EXPECT_EQ(users->hostname(), "a");
}

}  // namespace
}  // namespace corvane
