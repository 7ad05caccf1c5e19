/*
 * Tests answer_local_request, which turns a request address into a SchemeResponse from an asset
 * table, and to_scheme_form, which rewrites an origin-form address into the scheme form. Three
 * tables are used. With the embedded assets, every listed path ends at the one page. A small
 * hand-built AssetTable walks each lookup step and each way of choosing Content-Type. An empty
 * table produces the 500 reply. The body and header helpers turn a response into strings gtest can
 * compare and print, and kOrigin is passed to every call as the requesting window's origin.
 */
#include "shell/local_scheme.hpp"

#include <gtest/gtest.h>

#include <string>

namespace corvane::shell {
namespace {

// The exact text expected from the embedded table for every address below, compared byte for byte
// with each response body.
const std::string kPage = "<!doctype html><meta charset=\"utf-8\"><title>Corvane</title>\n";
// The response echoes this in Access-Control-Allow-Origin, and to_scheme_form takes it as the
// prefix to rewrite.
constexpr std::string_view kOrigin = "http://corvane.localhost";

// Copies the byte body into a string so it can be compared with text literals and shown readably
// when an expectation fails.
std::string body(const bridge::SchemeResponse& r) {
  return std::string(r.body.begin(), r.body.end());
}

std::string header(const bridge::SchemeResponse& r, std::string_view name) {
  const std::string* value = bridge::find_header(r.headers, name);
  return value ? *value : "<none>";
}

// Each address gets status 200, the same page and text/html. This covers broken or truncated
// percent-escapes, a query or fragment, another scheme, the empty string and a host that only
// begins with localhost, so the root page is the final fallback.
TEST(LocalScheme, EveryPathAnswersTheOnePage) {
  const auto assets = config::embedded_assets();
  for (const char* address :
       {"corvane://localhost", "corvane://localhost/", "corvane://localhost/index.html",
        "corvane://localhost/index", "corvane://localhost/index/", "corvane://localhost/missing.js",
        "corvane://localhost/deep/er/path.css", "corvane://localhost/%69ndex.html",
        "corvane://localhost/?a=1#x", "corvane://localhost/index.html?x=/y#z",
        "corvane://localhost#frag", "corvane://localhost/%", "corvane://localhost/%zz",
        "corvane://localhost/%FF%FE", "corvane://localhost/%E2%82", "other://localhost/index.html",
        "", "corvane://localhostile/"}) {
    const auto r = answer_local_request(assets, address, kOrigin);
    EXPECT_EQ(r.status, 200) << address;
    EXPECT_EQ(body(r), kPage) << address;
    EXPECT_EQ(header(r, "Content-Type"), "text/html") << address;
  }
}

// The header list is checked by position: Content-Type first, then the origin header carrying
// whatever origin was passed in, so reordering or adding a header fails here.
TEST(LocalScheme, AnswersWithExactlyTheTwoHeaders) {
  const auto r = answer_local_request(config::embedded_assets(), "corvane://localhost/", kOrigin);
  ASSERT_EQ(r.headers.size(), 2u);
  EXPECT_EQ(r.headers[0].name, "Content-Type");
  EXPECT_EQ(r.headers[0].value, "text/html");
  EXPECT_EQ(r.headers[1].name, "Access-Control-Allow-Origin");
  EXPECT_EQ(r.headers[1].value, "http://corvane.localhost");
  // The origin is the requesting window's, whatever it is.
  const auto other = answer_local_request(config::embedded_assets(), "corvane://localhost/",
                                          "corvane://localhost");
  EXPECT_EQ(header(other, "Access-Control-Allow-Origin"), "corvane://localhost");
}

// The type follows the requested path even though the body is the HTML fallback page. The query is
// dropped, and %2E is decoded to a dot before the extension is read.
TEST(LocalScheme, SvgPathsTakeTheirTypeFromTheExtension) {
  const auto assets = config::embedded_assets();
  for (const char* address : {"corvane://localhost/picture.svg", "corvane://localhost/a/b.svg?x",
                              "corvane://localhost/picture%2Esvg"}) {
    const auto r = answer_local_request(assets, address, kOrigin);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(header(r, "Content-Type"), "image/svg+xml") << address;
    EXPECT_EQ(body(r), kPage);
  }
}

// A small table in place of the embedded one, to reach every step of the lookup. The stored bytes
// are `brotli -q 4` streams of the texts in the comments.
constexpr unsigned char kIndex[] = {0x0f, 0x02, 0x80, 0x69, 0x6e, 0x64, 0x65, 0x78, 0x03};  // index
constexpr unsigned char kAbout[] = {0x0f, 0x02, 0x80, 0x61, 0x62, 0x6f, 0x75, 0x74, 0x03};  // about
constexpr unsigned char kDocs[] = {0x8f, 0x01, 0x80, 0x64, 0x6f, 0x63, 0x73, 0x03};         // docs
constexpr unsigned char kCafe[] = {0x8f, 0x01, 0x80, 0x63, 0x61, 0x66, 0x65, 0x03};         // cafe
// Unlike the text entries, this one holds bytes the sniffer recognises, so logo.png takes its type
// from the content.
constexpr unsigned char kPng[] = {
    0x8f, 0x05, 0x80, 0x89, 0x50, 0x4e, 0x47, 0x0d,
    0x0a, 0x1a, 0x0a, 0x49, 0x48, 0x44, 0x52, 0x03};  // a PNG signature, IHDR

// The cases trace the lookup order. The exact key comes first. Next is the path plus .html, so
// about finds /about.html and docs/index finds /docs/index.html. Next is the path plus index.html,
// so docs and docs/ find /docs/index.html. Last is /index.html, as for logo.txt, missing.css and
// unknown.ext.
TEST(LocalScheme, LooksUpThePathThenHtmlThenIndexThenTheRoot) {
  const config::AssetTable assets({
      {"/index.html", kIndex},
      {"/about.html", kAbout},
      {"/docs/index.html", kDocs},
      {"/logo.png", kPng},
      {"/notes.txt", kAbout},
      {"/data.json", kAbout},
      {"/caf\xC3\xA9.js", kCafe},
  });
  // The type comes from the bytes when they are recognised and not plain text, else from the
  // extension of the path as requested (not of the key that was found).
  const struct {
    const char* address;
    const char* body;
    // For text bodies the type comes from the requested path's extension, and text/plain is used
    // when that extension is absent or unknown, as for about and unknown.ext.
    const char* type;
  } cases[] = {
      {"corvane://localhost/about.html", "about", "text/html"},
      {"corvane://localhost/about", "about", "text/plain"},
      {"corvane://localhost/docs/", "docs", "text/plain"},
      {"corvane://localhost/docs", "docs", "text/plain"},
      {"corvane://localhost/docs/index", "docs", "text/plain"},
      {"corvane://localhost/logo.png", "\x89PNG\r\n\x1A\nIHDR", "image/png"},
      {"corvane://localhost/logo.txt", "index", "text/plain"},
      {"corvane://localhost/notes.txt", "about", "text/plain"},
      {"corvane://localhost/data.json", "about", "application/json"},
      {"corvane://localhost/caf%C3%A9.js", "cafe", "text/javascript"},
      {"corvane://localhost/missing.css", "index", "text/css"},
      {"corvane://localhost/", "index", "text/html"},
      {"corvane://localhost/unknown.ext", "index", "text/plain"},
  };
  for (const auto& c : cases) {
    const auto r = answer_local_request(assets, c.address, kOrigin);
    EXPECT_EQ(r.status, 200) << c.address;
    EXPECT_EQ(body(r), c.body) << c.address;
    EXPECT_EQ(header(r, "Content-Type"), c.type) << c.address;
  }
}

// With an empty table even /index.html is absent, so the reply is status 500 with a message naming
// the decoded path. The leading slash, the query and a trailing slash are dropped, and the root is
// named index.html.
TEST(LocalScheme, MissingFallbackIsA500NamingThePath) {
  const config::AssetTable empty;
  const struct {
    const char* address;
    // Lowercase hex decodes like uppercase, and a lone or short % stays literal. %C0%AF gives two
    // replacement characters, %ED%A0%80 gives three and the truncated %E2%82 gives one.
    const char* text;
  } cases[] = {
      {"corvane://localhost/", "asset not found: index.html"},
      {"corvane://localhost/app.js?v=2", "asset not found: app.js"},
      {"corvane://localhost/%61%2Fb/", "asset not found: a/b"},
      // Invalid UTF-8 becomes U+FFFD, one for each broken sequence.
      {"corvane://localhost/x%FFy", "asset not found: x\xEF\xBF\xBDy"},
      {"corvane://localhost/%E2%82", "asset not found: \xEF\xBF\xBD"},
      {"corvane://localhost/%C0%AF", "asset not found: \xEF\xBF\xBD\xEF\xBF\xBD"},
      {"corvane://localhost/%ED%A0%80", "asset not found: \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"corvane://localhost/%e2%82%ac", "asset not found: \xE2\x82\xAC"},
      {"corvane://localhost/100%", "asset not found: 100%"},
      {"corvane://localhost/%4", "asset not found: %4"},
  };
  for (const auto& c : cases) {
    const auto r = answer_local_request(empty, c.address, kOrigin);
    EXPECT_EQ(r.status, 500) << c.address;
    EXPECT_EQ(body(r), c.text) << c.address;
    // The error reply carries only the origin header and no Content-Type.
    ASSERT_EQ(r.headers.size(), 1u);
    EXPECT_EQ(header(r, "Access-Control-Allow-Origin"), kOrigin);
  }
}

// An address is rewritten only when it starts with the given origin and then ends or continues
// with a path or query, and the rest is kept. A longer host, another scheme or an address already
// in scheme form comes back unchanged.
TEST(LocalScheme, RewritesTheOriginFormToTheSchemeForm) {
  const struct {
    const char* address;
    const char* expected;
  } cases[] = {
      {"http://corvane.localhost/index.html?a#b", "corvane://localhost/index.html?a#b"},
      {"http://corvane.localhost", "corvane://localhost"},
      {"http://corvane.localhost?q", "corvane://localhost?q"},
      {"corvane://localhost/x", "corvane://localhost/x"},
      {"http://corvane.localhost.example/x", "http://corvane.localhost.example/x"},
      {"https://corvane.localhost/x", "https://corvane.localhost/x"},
  };
  for (const auto& c : cases) EXPECT_EQ(to_scheme_form(c.address, kOrigin), c.expected);
  // The origin decides what is rewritten: this https address was left alone under kOrigin but is
  // converted when the origin is https.
  EXPECT_EQ(to_scheme_form("https://corvane.localhost/x", "https://corvane.localhost"),
            "corvane://localhost/x");
}

}  // namespace
}  // namespace corvane::shell
