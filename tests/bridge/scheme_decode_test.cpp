// Decoding a POST to the bridge scheme: each check in its order, with the text the page receives.
#include "bridge/scheme_decode.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "bridge/names.hpp"

namespace corvane::bridge {
namespace {

using ::testing::StartsWith;

// Replaces the value of the first header whose name matches exactly, case included, or else
// appends, so a name differing only in case adds a second header.
void set_header(SchemeRequest& request, std::string name, std::string value) {
  for (auto& header : request.headers) {
    if (header.name == name) {
      header.value = std::move(value);
      return;
    }
  }
  request.headers.push_back({std::move(name), std::move(value)});
}

// Drops every header with exactly this name.
void remove_header(SchemeRequest& request, std::string_view name) {
  std::erase_if(request.headers, [&](const HttpHeader& h) { return h.name == name; });
}

// Passes every check: callback id 1, error id 2, invoke key "key", a percent-encoded command key
// in the path and a JSON body.
SchemeRequest valid_request() {
  SchemeRequest request;
  request.method = "POST";
  request.path = "/plugin%3Aapp%7Cversion";
  request.headers = {{"Content-Type", "application/json"},
                     {"Origin", "https://corvane.example"},
                     {std::string(kCallbackHeader), "1"},
                     {std::string(kErrorHeader), "2"},
                     {std::string(kInvokeKeyHeader), "key"}};
  const std::string body = R"({"a":[1,2]})";
  request.body.assign(body.begin(), body.end());
  return request;
}

// Everything the gate needs comes from the request: the decoded command key, both ids, the key,
// the origin and the parsed body.
TEST(SchemeDecode, ValidRequestCarriesEverythingToTheGate) {
  SchemeRequest request = valid_request();
  // Names differing only in case are merged under the lowercase name, values joined with ", " in
  // arrival order.
  request.headers.push_back({"X-Extra", "one"});
  request.headers.push_back({"x-extra", "two"});
  auto decoded = decode_scheme_request(request);
  ASSERT_TRUE(decoded) << decoded.error().text;
  EXPECT_EQ(decoded->cmd, "plugin:app|version");
  EXPECT_EQ(decoded->callback, 1u);
  EXPECT_EQ(decoded->error, 2u);
  EXPECT_EQ(decoded->invoke_key, "key");
  // The Origin value becomes a parsed URL, whose href gains the trailing slash.
  EXPECT_EQ(decoded->url.href(), "https://corvane.example/");
  EXPECT_EQ(std::get<Json>(decoded->body), Json::parse(R"({"a":[1,2]})"));
  EXPECT_EQ(decoded->headers.at("x-extra"), "one, two");
  EXPECT_EQ(decoded->headers.at("content-type"), "application/json");
}

struct FailureCase {
  const char* name;
  // Applied to a valid request so the named check fails; name labels the generated test and its
  // printout.
  std::function<void(SchemeRequest&)> change;
  std::string text;
  friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class SchemeDecodeFailure : public ::testing::TestWithParam<FailureCase> {};

// A change may break several checks; the text must come from the earliest one in the decoder's
// order.
TEST_P(SchemeDecodeFailure, AnswersTheFirstFailingCheck) {
  SchemeRequest request = valid_request();
  GetParam().change(request);
  auto decoded = decode_scheme_request(request);
  ASSERT_FALSE(decoded);
  EXPECT_EQ(decoded.error().text, GetParam().text);
}

// Header names as std::string so refusal texts can be built with +.
const std::string kCallback(kCallbackHeader), kError(kErrorHeader), kKey(kInvokeKeyHeader);

// The cases fix this order: a content type that is not type/subtype, then the invoke key, Origin,
// callback and error headers, and last a well-formed media type that is not JSON. An id must be
// plain decimal within 32 bits, so hex, a minus sign, 4294967296 and a leading space all fail.
INSTANTIATE_TEST_SUITE_P(
    Texts, SchemeDecodeFailure,
    ::testing::Values(
        FailureCase{"ContentTypeNotAMediaType",
                    [](auto& r) { set_header(r, "Content-Type", "json"); }, "unknown content type"},
        FailureCase{"ContentTypeEmptySubtype",
                    [](auto& r) { set_header(r, "Content-Type", "application/ ; x=1"); },
                    "unknown content type"},
        // Content type is checked before everything else that is wrong here.
        FailureCase{"ContentTypeBeforeOrigin",
                    [](auto& r) {
                      // The content type is broken and Origin and the invoke key are removed, yet
                      // only the content type is reported.
                      set_header(r, "Content-Type", "a b/c");
                      remove_header(r, "Origin");
                      remove_header(r, kKey);
                    },
                    "unknown content type"},
        FailureCase{"InvokeKeyMissing", [](auto& r) { remove_header(r, kKey); },
                    "missing " + kKey + " header"},
        FailureCase{"InvokeKeyNotAscii", [](auto& r) { set_header(r, kKey, "k\xC3\xA9y"); },
                    kKey + " header value must be a string"},
        FailureCase{"InvokeKeyBeforeOrigin",
                    [](auto& r) {
                      remove_header(r, kKey);
                      remove_header(r, "Origin");
                    },
                    "missing " + kKey + " header"},
        FailureCase{"OriginMissing", [](auto& r) { remove_header(r, "Origin"); },
                    "missing Origin header"},
        FailureCase{"OriginNotAscii",
                    [](auto& r) { set_header(r, "Origin", "https://\xFF.example"); },
                    "Origin header value must be a string"},
        FailureCase{"OriginNull", [](auto& r) { set_header(r, "Origin", "null"); },
                    "Origin header is not a valid URL"},
        FailureCase{"OriginBadPort",
                    [](auto& r) { set_header(r, "Origin", "https://corvane.example:99999"); },
                    "Origin header is not a valid URL"},
        FailureCase{"OriginBeforeCallback",
                    [](auto& r) {
                      remove_header(r, "Origin");
                      remove_header(r, kCallback);
                    },
                    "missing Origin header"},
        FailureCase{"CallbackMissing", [](auto& r) { remove_header(r, kCallback); },
                    "missing " + kCallback + " header"},
        FailureCase{"CallbackNotAscii", [](auto& r) { set_header(r, kCallback, "1\x7F"); },
                    kCallback + " header value must be a string"},
        FailureCase{"CallbackNotNumber", [](auto& r) { set_header(r, kCallback, "0x10"); },
                    kCallback + " header value must be a decimal unsigned 32-bit number"},
        FailureCase{"CallbackNegative", [](auto& r) { set_header(r, kCallback, "-1"); },
                    kCallback + " header value must be a decimal unsigned 32-bit number"},
        FailureCase{"CallbackPastU32", [](auto& r) { set_header(r, kCallback, "4294967296"); },
                    kCallback + " header value must be a decimal unsigned 32-bit number"},
        FailureCase{"CallbackSpaces", [](auto& r) { set_header(r, kCallback, " 1"); },
                    kCallback + " header value must be a decimal unsigned 32-bit number"},
        FailureCase{"CallbackBeforeError",
                    [](auto& r) {
                      remove_header(r, kCallback);
                      remove_header(r, kError);
                    },
                    "missing " + kCallback + " header"},
        FailureCase{"ErrorMissing", [](auto& r) { remove_header(r, kError); },
                    "missing " + kError + " header"},
        FailureCase{"ErrorEmpty", [](auto& r) { set_header(r, kError, ""); },
                    kError + " header value must be a decimal unsigned 32-bit number"},
        FailureCase{"OtherMediaType",
                    [](auto& r) { set_header(r, "Content-Type", "Text/HTML; charset=utf-8"); },
                    "content type text/html is not implemented"},
        FailureCase{"OtherMediaTypeAfterIds",
                    [](auto& r) {
                      // text/plain is well formed but not handled; that refusal waits until the
                      // ids are read, so the missing error header is reported first.
                      set_header(r, "Content-Type", "text/plain");
                      remove_header(r, kError);
                    },
                    "missing " + kError + " header"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SchemeDecode, JsonParseFailureGivesTheParsersText) {
  // Empty, unclosed, a trailing comma, text after the value, and a string holding a byte that is
  // not UTF-8.
  for (const std::string body : {"", "{", "{\"a\":1,}", "[1] x", "\"\xFF\""}) {
    SchemeRequest request = valid_request();
    request.body.assign(body.begin(), body.end());
    auto decoded = decode_scheme_request(request);
    ASSERT_FALSE(decoded) << body;
    // Each failure keeps the parser's own message, which begins with its error id.
    EXPECT_THAT(decoded.error().text, StartsWith("[json.exception.parse_error.101]")) << body;
    // The text goes back to the page as JSON, so it must be valid UTF-8 whatever the body held.
    EXPECT_NO_THROW(Json(decoded.error().text).dump());
  }
}

// With no Content-Type, or one carrying a control character, the body stays raw bytes instead of
// being refused, even though those bytes are not JSON.
TEST(SchemeDecode, AbsentOrUnreadableContentTypeMeansRawBytes) {
  for (const bool absent : {true, false}) {
    SchemeRequest request = valid_request();
    if (absent) {
      remove_header(request, "Content-Type");
    } else {
      set_header(request, "Content-Type", "application/json\x01");
    }
    request.body = {0x00, 0xFF, '{'};
    auto decoded = decode_scheme_request(request);
    ASSERT_TRUE(decoded) << decoded.error().text;
    EXPECT_EQ(std::get<Bytes>(decoded->body), (Bytes{0x00, 0xFF, '{'}));
  }
}

// Expects a JSON body despite mixed case, surrounding spaces and a charset parameter.
TEST(SchemeDecode, MediaTypeIsReadWithoutCaseAndParameters) {
  SchemeRequest request = valid_request();
  set_header(request, "content-type", " Application/JSON ; charset=UTF-8");
  auto decoded = decode_scheme_request(request);
  ASSERT_TRUE(decoded) << decoded.error().text;
  EXPECT_TRUE(std::holds_alternative<Json>(decoded->body));
}

// 4294967295 is the largest accepted id, and a leading + is allowed, unlike the leading space and
// minus sign refused above.
TEST(SchemeDecode, IdsAcceptTheirWholeRange) {
  SchemeRequest request = valid_request();
  set_header(request, kCallback, "4294967295");
  set_header(request, kError, "+0");
  auto decoded = decode_scheme_request(request);
  ASSERT_TRUE(decoded) << decoded.error().text;
  EXPECT_EQ(decoded->callback, 4294967295u);
  EXPECT_EQ(decoded->error, 0u);
}

// Only the first slash is dropped; later slashes and a decoded %2F stay. Escapes decode in either
// case, while a trailing %, a short escape or non-hex digits are kept as written. An empty path or
// a lone slash gives an empty key.
TEST(SchemeDecode, CommandKeyIsThePathAfterItsFirstSlashPercentDecoded) {
  const std::pair<std::string, std::string> cases[] = {
      {"/plugin%3Aapp%7Cversion", "plugin:app|version"},
      {"/plugin:window|title", "plugin:window|title"},
      {"/a/b%2Fc", "a/b/c"},
      {"/%7c%7C", "||"},
      {"/100%", "100%"},
      {"/%4", "%4"},
      {"/%zz", "%zz"},
      {"/%C3%A9", "\xC3\xA9"},
      {"/%FF", "\xEF\xBF\xBD"},  // not UTF-8: replaced, so the refusal text stays valid JSON
      {"/", ""},
      {"", ""},
  };
  for (const auto& [path, key] : cases) EXPECT_EQ(command_key_from_path(path), key) << path;
}

}  // namespace
}  // namespace corvane::bridge
