/*
 * Checks how Gate settles each invoke request from its command key, page URL, window and webview
 * labels and invoke key, reading the one Answer its responder receives, or none. Behind the gate,
 * FakeRegistry holds FakePlugins that answer only their listed commands with the command's own
 * name and record what a dispatch carried. A wrong invoke key must yield no answer and one
 * diagnostic line that never holds the key. split_command_key is checked on its own.
 */
#include "bridge/gate.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

#include "bridge/names.hpp"

namespace corvane::bridge {
namespace {

// Twenty characters, the length make_invoke_key produces; send uses it unless given another key.
constexpr std::string_view kKey = "0123456789abcdefghij";

// Answers every command it is told about with the command's name; records what reached it.
class FakePlugin : public Plugin {
 public:
  FakePlugin(std::string name, std::set<std::string, std::less<>> commands)
      : name_(std::move(name)), commands_(std::move(commands)) {}
  std::string_view name() const override { return name_; }
  // For commands outside the set, the gate answers "Command <name> not found", naming only the
  // command part.
  bool answers(std::string_view command) const override { return commands_.contains(command); }
  void invoke(std::string_view command, InvokeRequest request, const CommandContext& ctx,
              Responder respond) override {
    last_command = command;
    last_key = request.cmd;
    // Records how many grants came with the call, or nullopt when the context carries none, as for
    // the channel fetch.
    last_grants = ctx.grants != nullptr ? std::optional(ctx.grants->size()) : std::nullopt;
    // The answer is the command name as a JSON string, matching the case table's Json(text).dump()
    // comparison.
    respond(Answer::ok_json(Json(std::string(command)).dump()));
  }
  std::string last_command, last_key;
  std::optional<std::size_t> last_grants;

 private:
  std::string name_;
  std::set<std::string, std::less<>> commands_;
};

class FakeRegistry : public PluginRegistry {
 public:
  FakeRegistry() {
    // The nine registered names; each answers only a couple of its commands.
    add("path", {"join"});
    add("event", {"emit"});
    add("window", {"title", "inner_size", "set_title"});
    add("webview", {"webview_size"});
    add("app", {"version", "shell_version"});
    add("resources", {"close"});
    add("image", {"new"});
    add("menu", {"new"});
    // The channel plugin answers only the fetch command; the cases show that fetch passes from any
    // origin and window while its other commands are refused.
    add(std::string(kChannelPlugin), {std::string(kFetchCommand)});
  }
  Plugin* find(std::string_view name) const override {
    auto it = plugins_.find(name);
    return it == plugins_.end() ? nullptr : it->second.get();
  }
  // Only for registered names, since the result of find is dereferenced unchecked.
  FakePlugin& get(std::string_view name) { return *plugins_.find(name)->second; }

 private:
  void add(std::string name, std::set<std::string, std::less<>> commands) {
    plugins_.emplace(name, std::make_unique<FakePlugin>(name, std::move(commands)));
  }
  // std::less<> lets find take a string_view without building a std::string key.
  std::map<std::string, std::unique_ptr<FakePlugin>, std::less<>> plugins_;
};

class GateTest : public ::testing::Test {
 protected:
  GateTest()
      : authority_(capabilities::build_catalogue(),
                   capabilities::build_access_table(capabilities::build_catalogue())),
        gate_(authority_, registry_, std::string(kKey), capabilities::OriginRules{}, diag_) {}

  // The answer, or nullopt when the responder was never called.
  std::optional<Answer> send(std::string cmd, std::string page, std::string window = "main",
                             std::string webview = "main", std::string key = std::string(kKey)) {
    InvokeRequest request;
    request.cmd = std::move(cmd);
    request.url = *parse_url(page);
    request.invoke_key = std::move(key);
    std::optional<Answer> answer;
    // Counting calls checks that the responder runs at most once; answer stays nullopt when the
    // gate never answers, as for a wrong key.
    int calls = 0;
    gate_.handle(std::move(request), window, webview, [&](Answer a) {
      ++calls;
      answer = std::move(a);
    });
    EXPECT_LE(calls, 1);
    return answer;
  }

  static constexpr const char* kLocal = "http://corvane.localhost/";
  static constexpr const char* kHosted = "https://corvane.example/app";

  capabilities::AccessAuthority authority_;
  FakeRegistry registry_;
  std::ostringstream diag_;
  Gate gate_;
};

TEST_F(GateTest, AnswersEachRequestWithTheRightOutcome) {
  struct Case {
    const char* cmd;
    const char* page;
    const char* window;
    const char* webview;
    bool ok;
    const char* text;  // success: the command name the plugin saw; failure: the refusal
  };
  const char* L = kLocal;
  const char* H = kHosted;
  // Plugin names, window labels and the plugin: prefix are compared case-sensitively, and a hosted
  // page is refused what local content reaches. An unregistered plugin reads "plugin tray not
  // found" locally, while from the hosted page the ACL refusal comes first. Keys with no bar or an
  // extra bar are refused by the ACL, not dispatched.
  const Case cases[] = {
      {"plugin:app|version", L, "main", "main", true, "version"},
      {"plugin:app|shell_version", "https://corvane.localhost/x", "main", "any", true,
       "shell_version"},
      {"plugin:window|title", L, "main", "other", true, "title"},
      {"plugin:app|version", H, "main", "main", false,
       "Command plugin:app|version not allowed by ACL"},
      {"plugin:window|title", "http://localhost:5173/", "main", "main", false,
       "Command plugin:window|title not allowed by ACL"},
      {"plugin:window|title", L, "second", "main", false,
       "Command plugin:window|title not allowed by ACL"},
      {"plugin:window|title", L, "Main", "main", false,
       "Command plugin:window|title not allowed by ACL"},
      {"plugin:window|set_title", L, "main", "main", false,
       "Command plugin:window|set_title not allowed by ACL"},
      {"plugin:log|log", L, "main", "main", false, "Command plugin:log|log not allowed by ACL"},
      {"plugin:log|log", H, "main", "main", false, "Command plugin:log|log not allowed by ACL"},
      {"plugin:App|version", L, "main", "main", false,
       "Command plugin:App|version not allowed by ACL"},
      {"Plugin:app|version", L, "main", "main", false, "Command Plugin:app|version not found"},
      {"plugin:app", L, "main", "main", false, "Command plugin:app not allowed by ACL"},
      {"plugin:app|version|x", L, "main", "main", false,
       "Command plugin:app|version|x not allowed by ACL"},
      {"plugin:tray|new", L, "main", "main", false, "plugin tray not found"},
      {"plugin:tray|set_icon", L, "main", "main", false, "plugin tray not found"},
      {"plugin:tray|new", H, "main", "main", false, "Command plugin:tray|new not allowed by ACL"},
      // Granted, but the plugin does not answer to the name: the command alone is named.
      {"plugin:window|is_focused", L, "main", "main", false, "Command is_focused not found"},
      {"plugin:menu|append", L, "main", "main", false, "Command append not found"},
      // App commands: none is defined; local content needs no grant, remote content does.
      {"greet", L, "main", "main", false, "Command greet not found"},
      {"greet", L, "second", "main", false, "Command greet not found"},
      {"greet", H, "main", "main", false, "Command greet not allowed by ACL"},
      {"", H, "main", "main", false, "Command  not allowed by ACL"},
      // The channel-data fetch passes from any origin and any window.
      {"plugin:__channel__|fetch", H, "main", "main", true, "fetch"},
      {"plugin:__channel__|fetch", L, "elsewhere", "x", true, "fetch"},
      {"plugin:__channel__|other", H, "main", "main", false,
       "Command plugin:__channel__|other not allowed by ACL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cmd) + " from " + c.page + " in " + c.window);
    auto answer = send(c.cmd, c.page, c.window, c.webview);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->ok(), c.ok);
    // Success and refusal both arrive as a JSON string, so one comparison covers either.
    EXPECT_EQ(answer->json, Json(c.text).dump());
  }
  // Neither refusals nor dispatches write to the diagnostic stream.
  EXPECT_EQ(diag_.str(), "");
}

// The byte that is not UTF-8 comes back as U+FFFD, so the refusal text can still be written as
// JSON.
TEST_F(GateTest, AKeyThatIsNotUtf8IsRefusedWithItsBadBytesReplaced) {
  auto answer = send("gr\xff[", kHosted);
  ASSERT_TRUE(answer);
  EXPECT_FALSE(answer->ok());
  EXPECT_EQ(answer->json, Json("Command gr\uFFFD[ not allowed by ACL").dump());
}

TEST_F(GateTest, DispatchCarriesTheRequestAndItsGrants) {
  ASSERT_TRUE(send("plugin:window|inner_size", kLocal));
  EXPECT_EQ(registry_.get("window").last_key, "plugin:window|inner_size");
  EXPECT_EQ(registry_.get("window").last_command, "inner_size");
  // inner_size reaches the window plugin with one grant, while the fetch below reaches its plugin
  // with no grants at all.
  EXPECT_EQ(registry_.get("window").last_grants, 1u);
  ASSERT_TRUE(send(std::string(kFetchCommandKey), kHosted));
  EXPECT_EQ(registry_.get(kChannelPlugin).last_grants, std::nullopt);
}

TEST_F(GateTest, AWrongKeyGetsNoAnswerAndOneLineWithoutTheKey) {
  // Empty, one letter's case changed, one character too long, and far too short: each must be
  // refused.
  for (const char* wrong : {"", "0123456789abcdefghiJ", "0123456789abcdefghij0", "x"}) {
    diag_.str("");
    EXPECT_FALSE(send("plugin:app|version", kLocal, "main", "main", wrong)) << wrong;
    EXPECT_FALSE(send("plugin:app|version", kHosted, "main", "main", wrong)) << wrong;
    const std::string lines = diag_.str();
    // Two refused sends, two lines.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2);
    EXPECT_EQ(lines.find(kKey), std::string::npos);
  }
  // A key echoed in the command itself does not reach the line either.
  diag_.str("");
  // Even with the key as the command text, the line must not contain it.
  EXPECT_FALSE(send(std::string(kKey), kLocal, "main", "main", "bad"));
  EXPECT_EQ(diag_.str().find(kKey), std::string::npos);
}

TEST_F(GateTest, TheGTKFormOfTheLocalOrigin) {
  capabilities::OriginRules rules;
  rules.form = capabilities::SchemeForm::SchemeHost;
  Gate gate(authority_, registry_, std::string(kKey), rules, diag_);
  auto decide = [&](const char* page) {
    // decide returns the verdict directly, with no responder and no plugin call.
    return gate.decide("plugin:app|version", *parse_url(page), kKey, "main", "main").kind;
  };
  EXPECT_EQ(decide("corvane://localhost/index.html"), GateDecision::Kind::Dispatch);
  EXPECT_EQ(decide("http://corvane.localhost/"), GateDecision::Kind::NotAllowed);
  EXPECT_EQ(decide("https://corvane.example/"), GateDecision::Kind::NotAllowed);
}

TEST(CommandKey, SplitsAtEveryBar) {
  struct Case {
    const char* key;
    bool plugin;
    const char* name;
    const char* command;
  };
  // The plugin name runs from after plugin: to the first bar, and the command to the next bar.
  // Anything after a second bar is dropped and a missing part is empty. Keys without the exact
  // plugin: prefix are not plugin commands.
  const Case cases[] = {{"plugin:app|version", true, "app", "version"},
                        {"plugin:app", true, "app", ""},
                        {"plugin:app|", true, "app", ""},
                        {"plugin:|x", true, "", "x"},
                        {"plugin:a|b|c", true, "a", "b"},
                        {"plugin", false, "", ""},
                        {"plugins:a|b", false, "", ""},
                        {"greet", false, "", ""}};
  for (const Case& c : cases) {
    const CommandKey k = split_command_key(c.key);
    EXPECT_EQ(k.plugin_command, c.plugin) << c.key;
    EXPECT_EQ(k.plugin, c.name) << c.key;
    EXPECT_EQ(k.command, c.command) << c.key;
  }
}

}  // namespace
}  // namespace corvane::bridge
