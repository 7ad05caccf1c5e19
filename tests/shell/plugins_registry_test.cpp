// Which plugins the shell registers, and which commands each of them answers: exactly those of
// its family that the access table grants.
#include <gmock/gmock.h>

#include "bridge/names.hpp"
#include "capabilities/access_table.hpp"
#include "capabilities/catalogue.hpp"
#include "tests/shell/plugins_fakes.hpp"

namespace corvane::shell::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Checks the exact registration order, which ends with the channel plugin. No plugin answers to
// "tray".
TEST_F(PluginsTest, RegistersTheCorePluginsInOrderWithoutATray) {
  EXPECT_THAT(app.plugin_names(),
              ElementsAre("path", "event", "window", "webview", "app", "resources", "image", "menu",
                          bridge::kChannelPlugin));
  EXPECT_EQ(app.find("tray"), nullptr);
}

// Registering again fails because the names are already taken. The error names "path", the first
// plugin in the order.
TEST_F(PluginsTest, RegisteringTwiceIsRefused) {
  auto again = register_core_plugins(app);
  ASSERT_FALSE(again.has_value());
  EXPECT_THAT(again.error().text, HasSubstr("path"));
}

// Every key of the access table reaches a plugin that answers it, except the tray's keys, which
// find no plugin at all.
TEST_F(PluginsTest, EveryGrantedCommandHasAnAnswer) {
  auto table = capabilities::derive_access_table(capabilities::build_catalogue());
  ASSERT_TRUE(table.has_value()) << table.error().text;
  // Each key that is not a tray key is asserted and counted, so 92 keys with 80 answered means 12
  // tray keys.
  ASSERT_EQ(table->allowed.size(), 92u);
  int answered = 0;
  for (const auto& [key, entries] : table->allowed) {
    ASSERT_TRUE(key.starts_with("plugin:")) << key;
    // Drops the seven characters of "plugin:", then splits the rest at '|' into plugin and
    // command.
    const std::string rest = key.substr(7);
    const std::string plugin = rest.substr(0, rest.find('|'));
    const std::string command = rest.substr(rest.find('|') + 1);
    if (plugin == "tray") {
      EXPECT_EQ(app.find(plugin), nullptr);
      continue;
    }
    ASSERT_NE(app.find(plugin), nullptr) << key;
    EXPECT_TRUE(app.find(plugin)->answers(command)) << key;
    ++answered;
  }
  EXPECT_EQ(answered, 80);
}

// Near misses are refused: a capitalised "Title", a trailing underscore and an empty command. So
// answers matches exact names only. A command outside the table fails as "Command <name> not
// found".
TEST_F(PluginsTest, CommandsOutsideTheTableAreNotAnswered) {
  const std::pair<const char*, const char*> outside[] = {
      {"window", "set_title"},
      {"window", "close"},
      {"window", "Title"},
      {"webview", "print"},
      {"app", "hide"},
      {"app", "default_window_icon"},
      {"event", "once"},
      {"image", "from_png"},
      {"path", "sep"},
      {"resources", "open"},
      {"menu", "set_as_app_menu_"},
      {"path", ""},
  };
  for (const auto& [plugin, command] : outside) {
    EXPECT_FALSE(app.find(plugin)->answers(command)) << plugin << "|" << command;
  }
  EXPECT_EQ(failure(call("window", "set_title")), "Command set_title not found");
}

// Every menu command is answered, but each one fails with the same reason.
TEST_F(PluginsTest, EveryMenuCommandFailsSayingThereAreNoMenus) {
  const char* commands[] = {"append",
                            "create_default",
                            "get",
                            "insert",
                            "is_checked",
                            "is_enabled",
                            "items",
                            "new",
                            "popup",
                            "prepend",
                            "remove",
                            "remove_at",
                            "set_accelerator",
                            "set_as_app_menu",
                            "set_as_help_menu_for_nsapp",
                            "set_as_window_menu",
                            "set_as_windows_menu_for_nsapp",
                            "set_checked",
                            "set_enabled",
                            "set_icon",
                            "set_text",
                            "text"};
  for (const char* command : commands) {
    EXPECT_EQ(failure(call("menu", command)),
              "Command " + std::string(command) + " is not available: this program shows no menus");
  }
}

}  // namespace
}  // namespace corvane::shell::testing
