// The scripts the message transport evaluates, run in a real JavaScript engine (node): what the
// page's callbacks receive must equal what the native side meant to send.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bridge/callback_script.hpp"
#include "bridge/channel_queue.hpp"
#include "bridge/delivery.hpp"
#include "bridge/names.hpp"

namespace corvane::bridge {
namespace {

// Tests that need node skip themselves in `SetUp` when this path is not executable.
constexpr const char* kNode = "/usr/bin/node";

// Evaluates each script in order with a stand-in bridge object, then returns what reached the
// page: one entry per callback run ({id, value}), fetch request or console error.
Json run_in_node(const std::vector<std::string>& scripts) {
  // The process id in the name keeps test processes running at the same time from writing over
  // each other's script.
  const std::string path =
      ::testing::TempDir() + "bridge_scripts_" + std::to_string(getpid()) + ".js";
  {
    // Binary mode writes the script bytes unchanged, so the raw separators and control characters
    // under test reach node as written.
    std::ofstream file(path, std::ios::binary);
    // `window` is aliased to the global object so scripts written for a page run under node.
    // `runCallback` turns an ArrayBuffer into `{bytes: [...]}`, since `JSON.stringify` would
    // otherwise drop its contents. `invoke` records the fetch and resolves with the channel id
    // header, so a test can see which id was fetched. The scripts are embedded as a JSON array and
    // run by indirect eval, which runs each one in global scope.
    file << "const seen = [];\n"
            "globalThis.window = globalThis;\n"
            "window."
         << kGlobalObject
         << " = {\n"
            "  runCallback: (id, value) => seen.push({id, value: value instanceof ArrayBuffer\n"
            "      ? {bytes: Array.from(new Uint8Array(value))} : value}),\n"
            "  invoke: (cmd, payload, options) => {\n"
            "    seen.push({fetch: {cmd, payload, options}});\n"
            "    return Promise.resolve({fetched: options.headers['"
         << kChannelIdHeader
         << "']});\n"
            "  },\n"
            "};\n"
            "console.error = (e) => seen.push({console: e});\n"
            "const scripts = "
         << Json(scripts).dump()
         << ";\n"
            "for (const s of scripts) (0, eval)(s);\n"
            "setTimeout(() => process.stdout.write(JSON.stringify(seen)), 0);\n";
  }
  // `pclose` is the deleter, so the pipe is closed on every path. If `popen` fails the pointer is
  // null and the read loop never runs.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((std::string(kNode) + " " + path).c_str(), "r"),
                                             pclose);
  std::string output;
  char buffer[65536];
  while (pipe) {
    // Reads until end of file, which comes once node has written its single output and exited.
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get());
    if (n == 0) break;
    output.append(buffer, n);
  }
  // Closing the pipe waits for node to exit before its script file is removed.
  pipe.reset();
  std::remove(path.c_str());
  // Without exceptions, output that is not JSON (node failing or printing nothing) becomes a
  // discarded value. The assertions then report the mismatch instead of the test aborting with a
  // throw.
  return Json::parse(output, nullptr, false);
}

class ScriptsInNode : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(kNode, X_OK) != 0) GTEST_SKIP() << kNode << " is not installed";
  }
};

// Text that a single-quoted literal must carry unharmed.
const std::string kTricky =
    "it's \\ \"quoted\" \\' \\\\' \t tab \xE2\x80\xA8 ls \xE2\x80\xA9 ps \xC3\xA9 \xF0\x9F\x98\x80 "
    "</script> ${x} `tick`";

TEST_F(ScriptsInNode, LongJsonPassesThroughJsonParseIntact) {
  Json value = {
      {"s", kTricky}, {"list", {1, 2.5, nullptr, true, kTricky}}, {"pad", std::string(11000, 'p')}};
  // Pretty printing puts raw line breaks between tokens; a raw U+2028 sits inside a string.
  std::string text = value.dump(2);
  // Only the first newline becomes CR LF, so both line break forms appear between tokens.
  text.replace(text.find('\n'), 1, "\r\n");
  // The text must exceed the threshold for `direct_script` to take the `JSON.parse('...')` form
  // that the next assertions look for.
  ASSERT_GT(text.size(), kJsonParseThreshold);
  auto script = direct_script(7, text);
  ASSERT_TRUE(script);
  ASSERT_NE(script->find("JSON.parse('"), std::string::npos);
  const Json seen = run_in_node({*script});
  ASSERT_EQ(seen.size(), 1u) << seen;
  EXPECT_EQ(seen[0]["id"], 7);
  EXPECT_EQ(seen[0]["value"], value);
}

// Each edge case gets its own script and callback, covering a lone quote, a lone backslash, both
// newline forms, the two Unicode separators, NUL and low control bytes, and the empty string.
TEST_F(ScriptsInNode, LiteralsAtEveryEdgeCarryTheirText) {
  std::vector<std::string> scripts;
  std::vector<std::string> texts = {
      kTricky, "'", "\\", "\n", "\r\n", "\xE2\x80\xA8\xE2\x80\xA9", std::string("\0\x01\x1F", 3),
      ""};
  for (const auto& text : texts) {
    scripts.push_back(run_callback_script(1, single_quoted_literal(text)));
  }
  const Json seen = run_in_node(scripts);
  ASSERT_EQ(seen.size(), texts.size()) << seen;
  // Scripts run one after another and push synchronously, so entry i answers text i.
  for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(seen[i]["value"], texts[i]) << i;
}

TEST_F(ScriptsInNode, DeliveredAnswersReachTheirCallbacks) {
  // Collects every script the delivery code evaluates, in order, so they can be replayed in node
  // afterwards.
  struct Sink : WebviewPort {
    std::vector<std::string> scripts;
    std::string window_label() const override { return "main"; }
    std::string webview_label() const override { return "main"; }
    std::string url() const override { return ""; }
    void evaluate_script(std::string s) override { scripts.push_back(std::move(s)); }
  } sink;
  ChannelQueue queue;
  Bytes all_bytes(256);
  // Every byte value from 0 to 255 appears once, so any byte lost or changed on the way shows up.
  for (int i = 0; i < 256; ++i) all_bytes[i] = static_cast<std::uint8_t>(i);
  const Json small = {{"s", kTricky}};
  const Json long_failure = {{"why", kTricky}, {"pad", std::string(12000, 'f')}};

  // The first id is the success callback and the second the failure callback: the failure at 123
  // arrives on id 8. With `true` raw bytes arrive as an ArrayBuffer (seen[1]); with `false` they
  // arrive as a plain array (seen[2]). The long JSON at 124 is queued and fetched (seen[4])
  // instead of being written inline.
  deliver_answer(sink, queue, 1, 2, true, Answer::ok_json(small.dump()));
  deliver_answer(sink, queue, 3, 4, true, Answer::ok_raw(all_bytes));
  deliver_answer(sink, queue, 5, 6, false, Answer::ok_raw(all_bytes));
  deliver_answer(sink, queue, 7, 8, true, Answer::failure(long_failure));
  deliver_answer(sink, queue, 9, 10, true, Answer::ok_json("[" + std::string(9000, '0') + "]"));
  sink.scripts.push_back(channel_message_script(11, "\"m\"", 4));
  sink.scripts.push_back(fetch_script(77, 12, 5));
  sink.scripts.push_back(console_error_script(kTricky));

  const Json seen = run_in_node(sink.scripts);
  // Eight entries are recorded synchronously. The two fetch callbacks come last because they run
  // only after their promises resolve, which happens before the zero-delay timer prints.
  ASSERT_EQ(seen.size(), 10u) << seen;
  EXPECT_EQ(seen[0], Json({{"id", 1}, {"value", small}}));
  EXPECT_EQ(seen[1]["value"]["bytes"], Json(all_bytes));
  EXPECT_EQ(seen[2]["value"], Json(all_bytes));
  EXPECT_EQ(seen[3], Json({{"id", 8}, {"value", long_failure}}));
  // The queued answer is fetched with the channel plugin's command and its data id as a header.
  const Json fetch = {{"cmd", kFetchCommandKey},
                      {"payload", nullptr},
                      {"options", {{"headers", {{kChannelIdHeader, "0"}}}}}};
  EXPECT_EQ(seen[4], Json({{"fetch", fetch}}));
  EXPECT_EQ(seen[5], Json({{"id", 11}, {"value", {{"message", "m"}, {"index", 4}}}}));
  EXPECT_EQ(seen[6]["fetch"]["options"]["headers"][std::string(kChannelIdHeader)], "77");
  EXPECT_EQ(seen[7], Json({{"console", kTricky}}));
  // Once the fetch settles, its answer runs the callback.
  EXPECT_EQ(seen[8], Json({{"id", 9}, {"value", {{"fetched", "0"}}}}));
  EXPECT_EQ(seen[9],
            Json({{"id", 12}, {"value", {{"message", {{"fetched", "77"}}}, {"index", 5}}}}));
  EXPECT_EQ(queue.size(), 1u);
}

}  // namespace
}  // namespace corvane::bridge
