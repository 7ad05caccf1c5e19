// The `app` plugin: identity from the package record, the shell's version, the bundle kind and
// the app-level listeners.
#include <gmock/gmock.h>

#include "shell/plugins/event.hpp"
#include "tests/shell/plugins_fakes.hpp"

namespace corvane::shell::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

// Each command is called with no arguments and its result is compared as JSON, so a change in
// value or in JSON type, such as string versus boolean, fails.
TEST_F(PluginsTest, AppAnswersWhoTheProgramIs) {
  const std::pair<const char*, Json> cases[] = {
      {"name", "Corvane"},
      {"version", "1.0.0"},
      {"identifier", "com.halvorwick.corvane"},
      {"bundle_type", "msi"},  // the marker the executable is shipped with
      {"shell_version", "1.0.0"},
      {"supports_multiple_windows", true},
  };
  for (const auto& [command, expected] : cases) {
    EXPECT_EQ(ok(call("app", command)), expected) << command;
  }
}

// Registering the same event and handler twice keeps one entry, so one close request delivers
// once. After one removal nothing is delivered, and a second removal fails with a message naming
// the handler and the event.
TEST_F(PluginsTest, AppListenersAreKeptUntilRemoved) {
  const Json listener = {{"event", "close-requested"}, {"handler", 5}};
  EXPECT_EQ(ok(call("app", "register_listener", listener)), nullptr);
  EXPECT_EQ(ok(call("app", "register_listener", listener)), nullptr);  // kept once

  emit_close_requested(app, "main");
  // App-level deliveries carry the event and payload but no listener id.
  EXPECT_THAT(
      main_view.take_callbacks(),
      ElementsAre(Pair(5u, Json{{"event", "close-requested"}, {"payload", {{"label", "main"}}}})));

  EXPECT_EQ(ok(call("app", "remove_listener", listener)), nullptr);
  emit_close_requested(app, "main");
  EXPECT_THAT(main_view.take_callbacks(), IsEmpty());
  EXPECT_EQ(failure(call("app", "remove_listener", listener)),
            "no listener with handler 5 for app event \"close-requested\" in this web view");
  EXPECT_EQ(failure(call("app", "register_listener", {{"event", "close-requested"}})),
            "invalid args `handler` for command `register_listener`: missing required argument");
}

}  // namespace
}  // namespace corvane::shell::testing
