// Delivering answers on the message transport: which are written into the script, which are queued
// and fetched, and how their values are written.
#include "bridge/delivery.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "bridge/callback_script.hpp"
#include "bridge/names.hpp"
#include "fake_webview.hpp"

namespace corvane::bridge {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Callback ids handed to deliver_answer; successful answers are expected to reach runCallback with
// 11 and failures with 22.
constexpr std::uint32_t kOk = 11, kFail = 22;

// A JSON object of exactly `size` bytes: {"a":"xxx..."}.
std::string json_object(std::size_t size) {
  // The prefix {"a":" is 6 bytes and the closing "} is 2, so the filler is size - 8 bytes;
  // json_object(8192) holds 8184 x's, and callers pass at least 8.
  return R"({"a":")" + std::string(size - 8, 'x') + "\"}";
}

// How the expected script hands the answer to runCallback: the JSON text itself, JSON.parse of a
// single-quoted literal, an ArrayBuffer built from the byte list, the bare byte list, or a fetch
// of the queued answer.
enum class Way { Literal, JsonParse, Uint8Array, ByteArray, Queued };

struct Case {
  const char* name;
  Answer answer;
  // False stands for the fetch command and pages without the bridge scheme, which the cases show
  // get every answer written into the script.
  bool channel_allowed;
  std::uint32_t id;  // the callback the page runs
  Way way;
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class Delivery : public ::testing::TestWithParam<Case> {};

TEST_P(Delivery, ChoosesHowTheAnswerReachesThePage) {
  const Case& c = GetParam();
  testing::FakeWebview webview;
  ChannelQueue queue;
  deliver_answer(webview, queue, kOk, kFail, c.channel_allowed, c.answer);
  const auto scripts = webview.scripts();
  ASSERT_EQ(scripts.size(), 1u);
  const std::string& script = scripts[0];
  const std::string call =
      "window." + std::string(kGlobalObject) + ".runCallback(" + std::to_string(c.id) + ", ";
  switch (c.way) {
    case Way::Literal:
      EXPECT_EQ(script, call + c.answer.json + ")");
      break;
    case Way::JsonParse:
      EXPECT_EQ(script, call + "JSON.parse('" + c.answer.json + "'))");
      break;
    case Way::Uint8Array:
      EXPECT_EQ(script, call + "new Uint8Array(" + byte_array_json(c.answer.raw) + ").buffer)");
      break;
    case Way::ByteArray:
      EXPECT_EQ(script, call + byte_array_json(c.answer.raw) + ")");
      break;
    case Way::Queued: {
      EXPECT_THAT(script, StartsWith("window." + std::string(kGlobalObject) + ".invoke(\"" +
                                     std::string(kFetchCommandKey) + "\", null"));
      // The queued path fetches the answer through the bridge, then passes the fetched value to
      // the same runCallback call a direct answer would use.
      EXPECT_THAT(script, HasSubstr(".then((value) => " + call + "value))"));
      ASSERT_EQ(queue.size(), 1u);
      auto queued = queue.take(0);
      ASSERT_TRUE(queued);
      EXPECT_EQ(queued->kind, c.answer.kind);
      EXPECT_EQ(queued->json, c.answer.json);
      EXPECT_EQ(queued->raw, c.answer.raw);
      return;
    }
  }
  // An answer written into the script must leave nothing in the queue.
  EXPECT_EQ(queue.size(), 0u);
}

// With the channel allowed, JSON objects and arrays of 8192 bytes or more are queued, and so are
// raw answers of 1024 bytes or more. Without it, JSON up to 10240 bytes is written literally and
// longer JSON goes through JSON.parse. Failures use the 10240/10241 split even when the channel is
// allowed. The array case is 1 + 8190 + 1 = 8192 bytes.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, Delivery,
    ::testing::Values(
        Case{"Json8191Direct", Answer::ok_json(json_object(8191)), true, kOk, Way::Literal},
        Case{"Json8192Queued", Answer::ok_json(json_object(8192)), true, kOk, Way::Queued},
        Case{"ArrayJson8192Queued", Answer::ok_json("[" + std::string(8190, '1') + "]"), true, kOk,
             Way::Queued},
        // Only objects and arrays take the channel; a long string or number is written directly.
        Case{"LongStringDirect", Answer::ok_json("\"" + std::string(20000, 's') + "\""), true, kOk,
             Way::Literal},
        Case{"Raw1023Direct", Answer::ok_raw(Bytes(1023, 7)), true, kOk, Way::Uint8Array},
        Case{"Raw1024Queued", Answer::ok_raw(Bytes(1024, 7)), true, kOk, Way::Queued},
        Case{"RawEmptyDirect", Answer::ok_raw({}), true, kOk, Way::Uint8Array},
        // The fetch command and pages without the bridge scheme get everything directly.
        Case{"Json10240Literal", Answer::ok_json(json_object(10240)), false, kOk, Way::Literal},
        Case{"Json10241Parsed", Answer::ok_json(json_object(10241)), false, kOk, Way::JsonParse},
        Case{"RawBlockedAsByteArray", Answer::ok_raw(Bytes(2000, 255)), false, kOk, Way::ByteArray},
        Case{"Failure10240Literal", Answer::failure(Json::parse(json_object(10240))), true, kFail,
             Way::Literal},
        Case{"Failure10241Parsed", Answer::failure(Json::parse(json_object(10241))), true, kFail,
             Way::JsonParse},
        Case{"RefusalText", Answer::failure_text("Command x not allowed by ACL"), true, kFail,
             Way::Literal}),
    [](const auto& info) { return std::string(info.param.name); });

// 4000 values of 200 write as 12000 digits, 3999 commas and 2 brackets, 16001 bytes, past 10240,
// so the list is parsed from a string. The 2000 values of 255 above make 8001 bytes and stay
// literal.
TEST(Delivery, LargeByteArrayIsParsedFromAString) {
  testing::FakeWebview webview;
  ChannelQueue queue;
  deliver_answer(webview, queue, kOk, kFail, false, Answer::ok_raw(Bytes(4000, 200)));
  EXPECT_THAT(webview.scripts().at(0), HasSubstr("runCallback(11, JSON.parse('[200,200,"));
}

// Both channel settings are tried; neither bad answer is queued, and each runs failure callback 22
// with a fixed message.
TEST(Delivery, AnswerThatCannotBeWrittenRunsTheFailureCallback) {
  for (const bool allowed : {true, false}) {
    testing::FakeWebview webview;
    ChannelQueue queue;
    deliver_answer(webview, queue, kOk, kFail, allowed, Answer::ok_json("[\"\xC0\x80\"]"));
    deliver_answer(webview, queue, kOk, kFail, allowed, Answer::ok_json(""));
    const auto scripts = webview.scripts();
    ASSERT_EQ(scripts.size(), 2u);
    EXPECT_THAT(scripts[0], HasSubstr("runCallback(22, \"the answer is not valid UTF-8\")"));
    EXPECT_THAT(scripts[1], HasSubstr("runCallback(22, \"the answer is empty\")"));
    EXPECT_EQ(queue.size(), 0u);
  }
}

// Each pair is input and expected literal. Quotes and backslashes gain a backslash, line breaks
// and U+2028/U+2029 become escapes, and control bytes become two-digit hex escapes. Double quotes,
// neighbouring three-byte sequences and a cut-off sequence pass through.
TEST(SingleQuotedLiteral, EscapesWhatWouldEndOrBreakTheLiteral) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "'plain'"},
      {"it's", R"('it\'s')"},
      {R"(a\b)", R"('a\\b')"},
      {R"(\')", R"('\\\'')"},
      {"l1\nl2\r\n", R"('l1\nl2\r\n')"},
      {"\xE2\x80\xA8|\xE2\x80\xA9", R"('\u2028|\u2029')"},
      {"\xE2\x80\xA7\xE2\x80", "'\xE2\x80\xA7\xE2\x80'"},  // neighbours and a cut-off stay
      {std::string("\0\t\x1F", 3), R"('\x00\x09\x1f')"},
      {"\"dq\"", "'\"dq\"'"},
      {"", "''"},
  };
  for (const auto& [text, literal] : cases) EXPECT_EQ(single_quoted_literal(text), literal);
}

TEST(ByteArrayJson, WritesEachValue) {
  EXPECT_EQ(byte_array_json({}), "[]");
  // Values are written in decimal without padding or spaces, covering one-, two- and three-digit
  // widths.
  EXPECT_EQ(byte_array_json({0, 9, 10, 99, 100, 255}), "[0,9,10,99,100,255]");
}

}  // namespace
}  // namespace corvane::bridge
