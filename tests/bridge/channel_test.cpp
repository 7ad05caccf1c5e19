// Queued channel data, the fetch command that hands it out, and channels that stream messages.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bridge/channel.hpp"
#include "bridge/channel_plugin.hpp"
#include "bridge/channel_queue.hpp"
#include "bridge/names.hpp"
#include "fake_webview.hpp"

namespace corvane::bridge {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Four threads push 500 answers each at once. All 2,000 ids must be distinct and all held by the
// queue, and an entry taken once cannot be taken again.
TEST(ChannelQueue, IdsStayUniqueAcrossThreadsAndEachEntryIsTakenOnce) {
  ChannelQueue queue;
  constexpr int kThreads = 4, kEach = 500;
  std::vector<std::vector<std::uint32_t>> ids(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i)
        ids[t].push_back(queue.push(Answer::ok_json(std::to_string(t))));
    });
  }
  for (auto& thread : threads) thread.join();
  std::set<std::uint32_t> all;
  for (const auto& list : ids) all.insert(list.begin(), list.end());
  EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads * kEach));
  EXPECT_EQ(queue.size(), all.size());

  const std::uint32_t id = ids[2][7];
  auto entry = queue.take(id);
  ASSERT_TRUE(entry);
  // The entry pushed by thread 2 carries "2" as its JSON, so this also checks the id maps to the
  // right answer.
  EXPECT_EQ(entry->json, "2");
  EXPECT_FALSE(queue.take(id));
}

// Runs the fetch command with the given channel-id header (none when null).
Answer fetch(ChannelPlugin& plugin, const char* header) {
  InvokeRequest request;
  request.cmd = std::string(kFetchCommandKey);
  if (header != nullptr) request.headers[std::string(kChannelIdHeader)] = header;
  std::optional<Answer> answer;
  // The responder stores the answer, and EXPECT_TRUE then checks it was called before invoke
  // returned. Otherwise a default Answer comes back.
  plugin.invoke(kFetchCommand, std::move(request), CommandContext{},
                [&](Answer a) { answer = std::move(a); });
  EXPECT_TRUE(answer);
  return answer.value_or(Answer{});
}

TEST(ChannelPlugin, HandsOutEachQueuedAnswerOnce) {
  ChannelQueue queue;
  ChannelPlugin plugin(queue);
  EXPECT_EQ(plugin.name(), kChannelPlugin);
  EXPECT_TRUE(plugin.answers(kFetchCommand));
  EXPECT_FALSE(plugin.answers("fetch2"));

  // The JSON id is sent with a leading "+", which is still read as the id.
  const auto raw_id = std::to_string(queue.push(Answer::ok_raw({1, 2, 3})));
  const auto json_id = "+" + std::to_string(queue.push(Answer::ok_json("[1]")));
  const Answer raw = fetch(plugin, raw_id.c_str());
  EXPECT_EQ(raw.kind, Answer::Kind::Raw);
  EXPECT_EQ(raw.raw, (Bytes{1, 2, 3}));
  const Answer json = fetch(plugin, json_id.c_str());
  EXPECT_EQ(json.kind, Answer::Kind::Json);
  EXPECT_EQ(json.json, "[1]");
  // A second fetch of an id already taken, and an id never issued, both answer "data not found".
  EXPECT_EQ(fetch(plugin, raw_id.c_str()).json, R"("data not found")");
  EXPECT_EQ(fetch(plugin, "12345").json, R"("data not found")");
}

TEST(ChannelPlugin, UnreadableHeaderIsMissing) {
  ChannelQueue queue;
  ChannelPlugin plugin(queue);
  queue.push(Answer::ok_json("{}"));
  // Absent, empty, non-digit, signed, space-led, one past the 32-bit range and trailing-byte
  // headers are all treated as missing.
  for (const char* header :
       {static_cast<const char*>(nullptr), "", "x", "-0", " 0", "4294967296", "0\xC2\xA0"}) {
    const Answer answer = fetch(plugin, header);
    EXPECT_EQ(answer.kind, Answer::Kind::Failure);
    EXPECT_EQ(answer.json, R"("missing channel id header")") << (header ? header : "(none)");
  }
  // Failed fetches take nothing, so the one queued entry is still there.
  EXPECT_EQ(queue.size(), 1u);
}

TEST(ChannelArgument, ReadsTheCallbackId) {
  struct Case {
    Json value;
    std::optional<std::uint32_t> id;
    std::string text;
  };
  // A "+" sign and leading zeros are accepted, and 4294967295 is the largest id. An empty number,
  // 4294967296, "-1" and a trailing space give "invalid channel ID", while a wrong-case or absent
  // prefix gives "invalid channel string".
  const Case cases[] = {
      {"__CHANNEL__:5", 5, ""},
      {"__CHANNEL__:+4294967295", 4294967295u, ""},
      {"__CHANNEL__:007", 7, ""},
      {"__CHANNEL__:", std::nullopt, "invalid channel ID"},
      {"__CHANNEL__:4294967296", std::nullopt, "invalid channel ID"},
      {"__CHANNEL__:-1", std::nullopt, "invalid channel ID"},
      {"__CHANNEL__:1 ", std::nullopt, "invalid channel ID"},
      {"__channel__:1", std::nullopt, "invalid channel string"},
      {"5", std::nullopt, "invalid channel string"},
      {"", std::nullopt, "invalid channel string"},
  };
  for (const auto& c : cases) {
    const auto id = parse_channel_argument(c.value);
    if (c.id) {
      ASSERT_TRUE(id) << c.value;
      EXPECT_EQ(*id, *c.id);
    } else {
      ASSERT_FALSE(id) << c.value;
      EXPECT_EQ(id.error().text, c.text);
    }
  }
  // Values that are not strings get a different message that quotes the value's dump and names the
  // expected prefix.
  for (const Json& value : {Json(5), Json(nullptr), Json::object({{"id", 1}})}) {
    const auto id = parse_channel_argument(value);
    ASSERT_FALSE(id);
    EXPECT_THAT(id.error().text,
                StartsWith("invalid channel value " + value.dump() + ", expected"));
    EXPECT_THAT(id.error().text, HasSubstr("__CHANNEL__:"));
  }
}

TEST(Channel, MessagesCarryTheirIndexAndFollowTheSizeRule) {
  auto webview = std::make_shared<testing::FakeWebview>();
  ChannelQueue queue;
  auto channel = Channel::from_argument("__CHANNEL__:9", webview, queue);
  ASSERT_TRUE(channel);
  // Because the copy shares the count, indexes run 0 to 5 across both objects in send order.
  const Channel copy = *channel;  // copies share the count
  channel->send_json(R"({"n":1})");
  // JSON of 8,191 bytes is inlined into the script, while 8,192 bytes is queued and delivered
  // through a promise. Raw data of 1,023 bytes is inlined as a Uint8Array and 1,024 is queued,
  // which leaves two queue entries.
  copy.send_json("[" + std::string(8189, '1') + "]");      // 8,191 bytes
  channel->send_json("[" + std::string(8190, '1') + "]");  // 8,192 bytes
  copy.send_raw({1, 2});
  channel->send_raw(Bytes(1023, 0));
  copy.send_raw(Bytes(1024, 0));
  const auto scripts = webview->scripts();
  ASSERT_EQ(scripts.size(), 6u);
  const std::string call = "window." + std::string(kGlobalObject) + ".runCallback(9, ";
  EXPECT_EQ(scripts[0], call + R"({message: {"n":1}, index: 0}))");
  EXPECT_THAT(scripts[1], StartsWith(call + "{message: [111"));
  EXPECT_THAT(scripts[1], HasSubstr("], index: 1})"));
  EXPECT_THAT(scripts[2], HasSubstr(".then((value) => " + call + "{message: value, index: 2}))"));
  EXPECT_EQ(scripts[3], call + "{message: new Uint8Array([1,2]).buffer, index: 3})");
  EXPECT_THAT(scripts[4], StartsWith(call + "{message: new Uint8Array([0,"));
  EXPECT_THAT(scripts[5], HasSubstr(".then((value) => " + call + "{message: value, index: 5}))"));
  EXPECT_EQ(queue.size(), 2u);
}

TEST(Channel, IndexesStayDistinctUnderConcurrentSends) {
  auto webview = std::make_shared<testing::FakeWebview>();
  ChannelQueue queue;
  // Built straight from the callback id rather than from a channel argument.
  const Channel channel(1, webview, queue);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 250; ++i) channel.send_json("0");
    });
  }
  for (auto& thread : threads) thread.join();
  std::set<std::string> indexes;
  for (const auto& script : webview->scripts()) {
    const auto at = script.find("index: ");
    // The 7 is the length of "index: ", and the index runs up to the next "}".
    indexes.insert(script.substr(at + 7, script.find('}', at) - at - 7));
  }
  // 1,000 distinct indexes from 4 × 250 sends, with 0 and 999 present, means none was repeated or
  // skipped.
  EXPECT_EQ(indexes.size(), 1000u);
  EXPECT_TRUE(indexes.contains("0") && indexes.contains("999"));
}

}  // namespace
}  // namespace corvane::bridge
