// Both transports end to end through the real gate: what a page receives for each kind of request.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <string>

#include "bridge/message_handler.hpp"
#include "bridge/names.hpp"
#include "bridge/scheme_handler.hpp"
#include "bridge_fixture.hpp"
#include "fake_webview.hpp"

namespace corvane::bridge {
namespace {

using ::testing::ElementsAre;
using testing::FakeWebview;
using ::testing::HasSubstr;
using testing::kKey;
using testing::kLocalPage;
using testing::kRemotePage;
using ::testing::StartsWith;

// A `std::string` copy of the header name, so it can sit in the `HttpHeaders` lists compared
// below.
const std::string kAnswerKind(kAnswerKindHeader);

std::string text_of(const Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Every scheme response is expected to end with these two CORS headers, after its own. The whole
// header list is compared, so order counts.
HttpHeaders cors(HttpHeaders headers) {
  headers.push_back({"Access-Control-Allow-Origin", "*"});
  headers.push_back({"Access-Control-Expose-Headers", kAnswerKind});
  return headers;
}

// Sends the command in the path as given, which the tests pass percent-encoded. It always carries
// callback id 1, error id 2 and the invoke key, which defaults to the fixture's key.
SchemeRequest post(std::string cmd, std::string origin, std::string body = "{}",
                   std::string key = kKey) {
  SchemeRequest request;
  request.method = "POST";
  request.path = "/" + cmd;
  request.headers = {{"Content-Type", "application/json"},
                     {"Origin", std::move(origin)},
                     {std::string(kCallbackHeader), "1"},
                     {std::string(kErrorHeader), "2"},
                     {std::string(kInvokeKeyHeader), std::move(key)}};
  request.body.assign(body.begin(), body.end());
  return request;
}

class SchemeTransport : public ::testing::Test {
 protected:
  // The one response, or nothing when the handler never answered.
  std::optional<SchemeResponse> send(SchemeRequest request, bool webview_alive = true) {
    // The handler answers through the callback, possibly not at all. Counting calls catches a
    // second answer, and an empty optional means no answer was given.
    std::optional<SchemeResponse> response;
    int calls = 0;
    handler.handle(std::move(request), webview_alive ? &webview : nullptr, [&](SchemeResponse r) {
      ++calls;
      response = std::move(r);
    });
    EXPECT_LE(calls, 1);
    return response;
  }

  // `handler` is built from `bridge.gate`, so `bridge` must stay declared before it.
  testing::BridgeFixture bridge;
  SchemeHandler handler{bridge.gate};
  FakeWebview webview{kRemotePage};
};

TEST_F(SchemeTransport, PreflightIsAnsweredAtOnce) {
  SchemeRequest request;
  request.method = "OPTIONS";
  // No web view is passed, so a preflight must be answered without one.
  auto response = send(request, false);
  ASSERT_TRUE(response);
  EXPECT_EQ(response->status, 200);
  EXPECT_TRUE(response->body.empty());
  EXPECT_EQ(response->headers, cors({{"Access-Control-Allow-Headers", "*"}}));
}

TEST_F(SchemeTransport, OtherMethodsAre405) {
  // Lower-case `post` and the empty string are refused too, so the method must match `POST`
  // exactly.
  for (const char* method : {"GET", "PUT", "DELETE", "HEAD", "post", ""}) {
    SchemeRequest request = post("plugin%3Aapp%7Cversion", kLocalPage);
    request.method = method;
    auto response = send(request);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 405) << method;
    EXPECT_EQ(response->headers, cors({{"Content-Type", "text/plain"}}));
    EXPECT_EQ(text_of(response->body), "only POST and OPTIONS are allowed");
  }
}

TEST_F(SchemeTransport, GoneWebviewIs500BeforeDecoding) {
  // The origin would fail decoding, yet the missing web view is what gets reported: that check
  // comes first.
  auto response = send(post("x", "not a url"), false);
  ASSERT_TRUE(response);
  EXPECT_EQ(response->status, 500);
  EXPECT_EQ(response->headers, cors({{"Content-Type", "text/plain"}}));
  EXPECT_EQ(text_of(response->body), "failed to acquire webview reference");
}

TEST_F(SchemeTransport, DecodingFailureIs500WithItsText) {
  SchemeRequest no_origin = post("plugin%3Aapp%7Cversion", kRemotePage);
  // Drops only the Origin header, keeping the rest of a valid request.
  std::erase_if(no_origin.headers, [](const auto& h) { return h.name == "Origin"; });
  const std::pair<SchemeRequest, std::string> cases[] = {
      {no_origin, "missing Origin header"},
      {post("plugin%3Aapp%7Cversion", "::"), "Origin header is not a valid URL"},
  };
  for (const auto& [request, text] : cases) {
    auto response = send(request);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 500);
    EXPECT_EQ(response->headers, cors({{"Content-Type", "text/plain"}}));
    EXPECT_EQ(text_of(response->body), text);
  }
}

// A refusal still has status 200. The failure shows in the answer-kind header `error` and a JSON
// string body.
TEST_F(SchemeTransport, HostedApplicationIsRefusedWithStatus200) {
  auto response = send(post("plugin%3Aapp%7Cversion", "https://corvane.example"));
  ASSERT_TRUE(response);
  EXPECT_EQ(response->status, 200);
  EXPECT_EQ(response->headers,
            cors({{"Content-Type", "application/json"}, {kAnswerKind, "error"}}));
  EXPECT_EQ(text_of(response->body), R"("Command plugin:app|version not allowed by ACL")");
}

TEST_F(SchemeTransport, LocalContentGetsItsAnswer) {
  auto json = send(post("plugin%3Aapp%7Cversion", "http://corvane.localhost"));
  ASSERT_TRUE(json);
  EXPECT_EQ(json->status, 200);
  EXPECT_EQ(json->headers, cors({{"Content-Type", "application/json"}, {kAnswerKind, "ok"}}));
  EXPECT_EQ(text_of(json->body), R"("1.0.0")");

  // With payload `{"raw":3}`, the command under test answers three bytes, sent as
  // `application/octet-stream` and not as JSON.
  auto raw = send(post("plugin%3Aapp%7Cversion", "http://corvane.localhost", R"({"raw":3})"));
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->headers,
            cors({{"Content-Type", "application/octet-stream"}, {kAnswerKind, "ok"}}));
  EXPECT_EQ(raw->body, (Bytes{0xAB, 0xAB, 0xAB}));
}

TEST_F(SchemeTransport, WrongInvokeKeyGetsNoResponse) {
  // A wrong key gets no response at all, only a diagnostic line.
  EXPECT_FALSE(send(post("plugin%3Aapp%7Cversion", kLocalPage, "{}", "wrong")));
  EXPECT_FALSE(bridge.diagnostics.str().empty());
}

// Here the answer arrives after `handle` returns. The promise lets the test wait for it, up to ten
// seconds, and the callback's reference to `answered` stays valid because the test blocks until it
// is set.
TEST_F(SchemeTransport, LaterAnswerFromAnotherThreadIsSent) {
  std::promise<SchemeResponse> answered;
  handler.handle(post("plugin%3Aapp%7Cversion", kLocalPage, R"({"later":true})"), &webview,
                 [&](SchemeResponse r) { answered.set_value(std::move(r)); });
  auto future = answered.get_future();
  ASSERT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(text_of(future.get().body), R"("later")");
}

TEST_F(SchemeTransport, QueuedDataIsFetchedOnceFromAnyOrigin) {
  const auto id = bridge.queue.push(Answer::ok_raw({1, 2, 3}));
  // The channel fetch command is accepted from a remote page. The body is `null` and the data id
  // travels in a header.
  SchemeRequest fetch = post("plugin%3A__channel__%7Cfetch", kRemotePage, "null");
  fetch.headers.push_back({"Corvane-Channel-Id", std::to_string(id)});
  auto first = send(fetch);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->headers,
            cors({{"Content-Type", "application/octet-stream"}, {kAnswerKind, "ok"}}));
  EXPECT_EQ(first->body, (Bytes{1, 2, 3}));
  // The first fetch removes the entry, so fetching the same id again fails with `data not found`.
  auto second = send(fetch);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->headers, cors({{"Content-Type", "application/json"}, {kAnswerKind, "error"}}));
  EXPECT_EQ(text_of(second->body), R"("data not found")");
}

// ---- message transport ----

std::string message(std::string cmd, Json payload = Json::object(), Json options = nullptr,
                    std::string key = kKey) {
  Json m = {{"cmd", cmd},
            {"callback", 1},
            {"error", 2},
            {"payload", payload},
            {std::string(kInvokeKeyField), key}};
  // `options` is added only when given, so tests can tell an absent field from one set to a value.
  if (!options.is_null()) m["options"] = options;
  return m.dump();
}

class MessageTransport : public ::testing::Test {
 protected:
  std::vector<std::string> send(const std::string& text, const char* page = kRemotePage) {
    // A fresh web view per message keeps each call's scripts apart.
    auto webview = std::make_shared<FakeWebview>(page);
    handler.handle(text, webview);
    return webview->scripts();
  }

  testing::BridgeFixture bridge;
  MessageHandler handler{bridge.gate, bridge.queue};
  // Prefix of every callback script. The first argument that follows is the callback id, 1 on
  // success and 2 on failure.
  const std::string run = "window." + std::string(kGlobalObject) + ".runCallback(";
};

TEST_F(MessageTransport, HostedApplicationIsRefusedOnTheFailureCallback) {
  EXPECT_THAT(send(message("plugin:app|version")),
              ElementsAre(run + R"(2, "Command plugin:app|version not allowed by ACL"))"));
}

TEST_F(MessageTransport, LocalContentGetsItsAnswer) {
  EXPECT_THAT(send(message("plugin:app|version"), kLocalPage), ElementsAre(run + R"(1, "1.0.0"))"));
}

TEST_F(MessageTransport, WrongInvokeKeyGetsNoScript) {
  EXPECT_TRUE(send(message("plugin:app|version", {}, nullptr, "wrong"), kLocalPage).empty());
}

TEST_F(MessageTransport, UnreadableMessageWritesTheParserErrorToTheConsole) {
  Json base = Json::parse(message("plugin:app|version"));
  const auto without = [&](const char* field) {
    Json m = base;
    m.erase(field);
    return m.dump();
  };
  const auto with = [&](const char* field, Json value) {
    Json m = base;
    m[field] = std::move(value);
    return m.dump();
  };
  // -1, 2^32 (4294967296, one past the largest 32-bit unsigned value) and 1.5 are each rejected as
  // callback ids. The invoke key field is required like the others.
  const std::pair<std::string, std::string> cases[] = {
      {"[1]", "the message must be a JSON object"},
      {without("cmd"), "missing field `cmd`"},
      {with("cmd", 5), "field `cmd` must be a string"},
      {without("callback"), "missing field `callback`"},
      {with("callback", -1), "field `callback` must be an unsigned 32-bit integer"},
      {with("callback", 4294967296), "field `callback` must be an unsigned 32-bit integer"},
      {with("callback", 1.5), "field `callback` must be an unsigned 32-bit integer"},
      {with("error", "2"), "field `error` must be an unsigned 32-bit integer"},
      {with("options", "x"), "field `options` must be an object"},
      {with("options", {{"headers", {1}}}), "field `options.headers` must be an object"},
      {with("options", {{"headers", {{"h", 1}}}}),
       "header `h` in `options.headers` must be a string"},
      {with("options", {{"customProtocolIpcBlocked", 1}}),
       "field `options.customProtocolIpcBlocked` must be a boolean"},
      {without(kInvokeKeyField.data()), "missing field `" + std::string(kInvokeKeyField) + "`"},
  };
  for (const auto& [text, error] : cases) {
    EXPECT_THAT(send(text), ElementsAre("console.error(" + Json(error).dump() + ")")) << text;
  }
  // Text that is not valid JSON, or that holds a byte 0xFF that is not valid UTF-8, is reported
  // with the JSON library's own parse error text.
  for (const std::string text : {"", "{", "nul", "{\"cmd\":\"\xFF\"}"}) {
    const auto scripts = send(text);
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_THAT(scripts[0], StartsWith("console.error(\"[json.exception.parse_error.101]"));
  }
}

TEST_F(MessageTransport, MissingPayloadAndOptionsAreDefaults) {
  // A `null` options field and a missing payload are both accepted and behave as defaults.
  const std::string text = R"({"cmd":"plugin:app|version","callback":1,"error":2,"options":null,)"
                           R"("__invokeKey":")" +
                           std::string(kKey) + "\"}";
  EXPECT_THAT(send(text, kLocalPage), ElementsAre(run + R"(1, "1.0.0"))"));
}

TEST_F(MessageTransport, LargeAnswerIsQueuedThenFetchedDirectly) {
  // A `{"json":8192}` payload makes the command answer something long enough to be queued. The
  // page gets a script naming the fetch command, and the answer waits in the queue.
  const auto queued = send(message("plugin:app|version", {{"json", 8192}}), kLocalPage);
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_THAT(queued[0], HasSubstr(std::string(kFetchCommandKey)));
  EXPECT_EQ(bridge.queue.size(), 1u);
  // The page's fetch comes back over the message transport when its scheme is blocked: answered
  // directly, since the fetch command never takes the channel.
  const auto fetched = send(
      message(std::string(kFetchCommandKey), nullptr,
              {{"headers", {{"Corvane-Channel-Id", "0"}}}, {"customProtocolIpcBlocked", true}}));
  ASSERT_EQ(fetched.size(), 1u);
  EXPECT_THAT(fetched[0], StartsWith(run + R"(1, {"a":"xxx)"));
  EXPECT_EQ(bridge.queue.size(), 0u);
  // Id 0 is gone by now, so this fetch ends on the failure callback.
  EXPECT_THAT(send(message(std::string(kFetchCommandKey), nullptr,
                           {{"headers", {{"corvane-channel-id", "0"}}}})),
              ElementsAre(run + R"(2, "data not found"))"));
}

TEST_F(MessageTransport, BlockedSchemeMeansEverythingIsWrittenDirectly) {
  // With the scheme blocked, even a long answer is written straight into the callback script and
  // nothing is queued.
  const auto scripts =
      send(message("plugin:app|version", {{"json", 8192}}, {{"customProtocolIpcBlocked", true}}),
           kLocalPage);
  ASSERT_EQ(scripts.size(), 1u);
  EXPECT_THAT(scripts[0], StartsWith(run + R"(1, {"a":")"));
  EXPECT_EQ(bridge.queue.size(), 0u);
}

TEST_F(MessageTransport, PageWithUnreadableAddressIsToldOnTheConsole) {
  // An unreadable page address is reported on the console, not on either callback.
  EXPECT_THAT(send(message("plugin:app|version"), "not a url"),
              ElementsAre(R"(console.error("the page address is not a valid URL"))"));
}

}  // namespace
}  // namespace corvane::bridge
