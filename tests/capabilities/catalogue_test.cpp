/*
 * Checks the catalogue built by `build_catalogue` and the `expand_permission` expansions over it.
 * The catalogue is built once and shared by every test through `catalogue()`. Its shape is checked
 * first: counts per manifest, default sets in stored order, an allow and deny pair per command,
 * default entries that resolve, and the exact set of names shared between manifests. Then single
 * lookups must be exact, and expansions must give the expected `plugin:<name>|<command>` keys,
 * ending with a hand-made catalogue for cycles and repeated entries.
 */
#include "capabilities/catalogue.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

namespace corvane::capabilities {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAreArray;

const PermissionCatalogue& catalogue() {
  // A function-local static is initialised once, on first call, so every test reads the same
  // catalogue.
  static const PermissionCatalogue c = build_catalogue();
  return c;
}

TEST(Catalogue, ManifestsHaveTheirCountsOfCommandsPermissionsAndDefaults) {
  struct Row {
    std::string key;
    std::size_t commands, permissions, defaults;
  };
  // Each non-core manifest has twice as many permissions as commands, one allow and one deny each.
  // `core` has no permissions of its own, only nine defaults, one per core manifest.
  // `core:webview` defaults to just 4 of its 18 commands.
  const Row rows[] = {{"core", 0, 0, 9},
                      {"core:app", 15, 30, 8},
                      {"core:event", 4, 8, 4},
                      {"core:image", 5, 10, 5},
                      {"core:menu", 22, 44, 22},
                      {"core:path", 8, 16, 8},
                      {"core:resources", 1, 2, 1},
                      {"core:tray", 12, 24, 12},
                      {"core:webview", 18, 36, 4},
                      {"core:window", 78, 156, 28},
                      {"log", 1, 2, 1}};
  std::vector<std::string> keys;
  std::size_t commands = 0, permissions = 0, defaults = 0;
  for (const auto& [key, manifest] : catalogue()) keys.push_back(key);
  // The catalogue must hold exactly the manifests in the table, no more.
  ASSERT_EQ(keys.size(), std::size(rows));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.key);
    const Manifest* m = find_manifest(catalogue(), row.key);
    ASSERT_NE(m, nullptr);
    std::size_t allows = 0;
    // Commands are counted by their `allow-` permissions, since each command has exactly one.
    for (const auto& [name, p] : m->permissions) allows += name.starts_with("allow-") ? 1 : 0;
    EXPECT_EQ(allows, row.commands);
    EXPECT_EQ(m->permissions.size(), row.permissions);
    ASSERT_TRUE(m->default_set);
    EXPECT_EQ(m->default_set->identifier, "default");
    EXPECT_EQ(m->default_set->description, "");
    EXPECT_EQ(m->default_set->permissions.size(), row.defaults);
    EXPECT_THAT(m->permission_sets, IsEmpty());
    EXPECT_FALSE(m->global_scope_schema);
    commands += allows;
    permissions += m->permissions.size();
    defaults += m->default_set->permissions.size();
  }
  // Sums of the table's columns. For commands: 0+15+4+5+22+8+1+12+18+78+1 = 164, with permissions
  // twice that.
  EXPECT_EQ(commands, 164u);
  EXPECT_EQ(permissions, 328u);
  EXPECT_EQ(defaults, 102u);
}

TEST(Catalogue, DefaultSetsKeepTheirStoredOrder) {
  // Default sets keep their stored order, not sorted order.
  EXPECT_THAT(find_default_set(catalogue(), "core")->permissions,
              ElementsAre("core:path:default", "core:event:default", "core:window:default",
                          "core:webview:default", "core:app:default", "core:image:default",
                          "core:resources:default", "core:menu:default", "core:tray:default"));
  EXPECT_THAT(find_default_set(catalogue(), "core:app")->permissions,
              ElementsAre("allow-version", "allow-name", "allow-shell-version", "allow-identifier",
                          "allow-bundle-type", "allow-register-listener", "allow-remove-listener",
                          "allow-supports-multiple-windows"));
  EXPECT_THAT(find_default_set(catalogue(), "core:webview")->permissions,
              ElementsAre("allow-get-all-webviews", "allow-webview-position", "allow-webview-size",
                          "allow-internal-toggle-devtools"));
}

// Every command has an allow and a deny permission naming it alone; nothing else exists.
TEST(Catalogue, EveryPermissionFollowsTheAllowDenyPattern) {
  for (const auto& [key, manifest] : catalogue()) {
    for (const auto& [name, p] : manifest.permissions) {
      SCOPED_TRACE(key + ":" + name);
      EXPECT_EQ(p.identifier, name);
      // Every name must map back to a non-empty command.
      const std::string command = command_of_permission_name(name);
      ASSERT_FALSE(command.empty());
      const bool allow = name.starts_with("allow-");
      EXPECT_THAT(allow ? p.commands.allow : p.commands.deny, ElementsAre(command));
      EXPECT_THAT(allow ? p.commands.deny : p.commands.allow, IsEmpty());
      // The twin swaps the six-character `allow-` prefix for `deny-` (five characters), or the
      // reverse. `allow-set-icon` pairs with `deny-set-icon`.
      const std::string twin = (allow ? "deny-" : "allow-") + name.substr(allow ? 6 : 5);
      EXPECT_NE(find_permission(catalogue(), key, twin), nullptr);
      // None of the optional fields is set on any permission.
      EXPECT_FALSE(p.description || p.scope || p.platforms || p.version);
    }
  }
}

TEST(Catalogue, DefaultSetsNameOnlyWhatExists) {
  for (const auto& [key, manifest] : catalogue()) {
    for (const auto& entry : manifest.default_set->permissions) {
      SCOPED_TRACE(key + " -> " + entry);
      // `core` refers to whole default sets. Stripping the eight-character `:default` turns
      // `core:app:default` into `core:app`, which must have a default set. The other manifests
      // list only their own `allow-` permissions.
      if (key == "core") {
        ASSERT_TRUE(entry.ends_with(":default"));
        EXPECT_NE(find_default_set(catalogue(), entry.substr(0, entry.size() - 8)), nullptr);
      } else {
        EXPECT_TRUE(entry.starts_with("allow-"));
        EXPECT_NE(find_permission(catalogue(), key, entry), nullptr);
      }
    }
  }
}

TEST(Catalogue, PermissionNamesSharedAcrossManifestsAreExactlyThese) {
  std::map<std::string, std::set<std::string>> owners;
  for (const auto& [key, manifest] : catalogue()) {
    // Maps each permission name to the set of manifests that define it. Only names with more than
    // one owner are kept below.
    for (const auto& [name, p] : manifest.permissions) owners[name].insert(key);
  }
  std::map<std::string, std::set<std::string>> shared;
  for (const auto& [name, keys] : owners) {
    if (keys.size() > 1) shared[name] = keys;
  }
  const std::set<std::string> mtw = {"core:menu", "core:tray", "core:window"};
  const std::set<std::string> imt = {"core:image", "core:menu", "core:tray"};
  const std::set<std::string> rw = {"core:resources", "core:window"};
  const std::set<std::string> mw = {"core:menu", "core:window"};
  const std::set<std::string> tw = {"core:tray", "core:window"};
  const std::map<std::string, std::set<std::string>> expected = {
      {"allow-set-icon", mtw},  {"deny-set-icon", mtw},  {"allow-new", imt},
      {"deny-new", imt},        {"allow-close", rw},     {"deny-close", rw},
      {"allow-is-enabled", mw}, {"deny-is-enabled", mw}, {"allow-set-enabled", mw},
      {"deny-set-enabled", mw}, {"allow-set-title", tw}, {"deny-set-title", tw}};
  EXPECT_EQ(shared, expected);
  // A shared name stands for its own family's command in each manifest.
  EXPECT_THAT(*expand_permission(catalogue(), "core:menu:allow-set-icon"),
              ElementsAre("plugin:menu|set_icon"));
  EXPECT_THAT(*expand_permission(catalogue(), "core:tray:allow-set-icon"),
              ElementsAre("plugin:tray|set_icon"));
  EXPECT_THAT(*expand_permission(catalogue(), "core:window:allow-set-icon"),
              ElementsAre("plugin:window|set_icon"));
}

TEST(Catalogue, LookupsFindOnlyWhatIsThere) {
  // Lookups are exact and case-sensitive: `log` exists, but `core:log` and `Core:app` do not.
  EXPECT_NE(find_manifest(catalogue(), "log"), nullptr);
  EXPECT_EQ(find_manifest(catalogue(), "core:log"), nullptr);
  EXPECT_EQ(find_manifest(catalogue(), "Core:app"), nullptr);
  EXPECT_THAT(find_manifest(catalogue(), "core")->permissions, IsEmpty());
  EXPECT_EQ(find_permission(catalogue(), "core", "allow-version"), nullptr);
  EXPECT_EQ(find_permission(catalogue(), "core:app", "allow-Version"), nullptr);
  EXPECT_NE(find_permission(catalogue(), "core:app", "deny-shell-version"), nullptr);
  EXPECT_EQ(find_default_set(catalogue(), "nope"), nullptr);
}

TEST(Expansion, SinglePermissionsAndSets) {
  struct Case {
    std::string identifier;
    std::vector<std::string> keys;
  };
  // A deny permission expands to no keys. `log:default` still yields a `plugin:log` key although
  // its manifest key has no `core:` prefix.
  const Case cases[] = {
      {"core:event:allow-emit", {"plugin:event|emit"}},
      {"core:event:allow-emit-to", {"plugin:event|emit_to"}},
      {"core:window:deny-title", {}},
      {"log:default", {"plugin:log|log"}},
      {"core:resources:default", {"plugin:resources|close"}},
      {"core:webview:default",
       {"plugin:webview|get_all_webviews", "plugin:webview|webview_position",
        "plugin:webview|webview_size", "plugin:webview|internal_toggle_devtools"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.identifier);
    auto keys = expand_permission(catalogue(), c.identifier);
    ASSERT_TRUE(keys) << keys.error().text;
    EXPECT_THAT(*keys, ElementsAreArray(c.keys));
  }
  // Each of these must fail: a bare name, a missing manifest, an unknown permission, an empty
  // name, a missing manifest part, and the empty string.
  for (const char* bad : {"default", "core:log:default", "core:app:allow-nothing",
                          "core:app:", "core:allow-version", ""}) {
    EXPECT_FALSE(expand_permission(catalogue(), bad)) << bad;
  }
}

TEST(Expansion, CoreDefaultGivesExactlyTheNinetyTwoKeys) {
  const std::map<std::string, std::vector<std::string>> by_plugin = {
      {"app",
       {"bundle_type", "identifier", "name", "register_listener", "remove_listener",
        "supports_multiple_windows", "shell_version", "version"}},
      {"event", {"emit", "emit_to", "listen", "unlisten"}},
      {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
      {"menu",
       {"append",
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
        "text"}},
      {"path",
       {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
        "resolve_directory"}},
      {"resources", {"close"}},
      {"tray",
       {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
        "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path",
        "set_title", "set_tooltip", "set_visible"}},
      {"webview",
       {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
      {"window",
       {"activity_name",      "available_monitors", "current_monitor", "cursor_position",
        "get_all_windows",    "inner_position",     "inner_size",      "internal_toggle_maximize",
        "is_always_on_top",   "is_closable",        "is_decorated",    "is_enabled",
        "is_focused",         "is_fullscreen",      "is_maximizable",  "is_maximized",
        "is_minimizable",     "is_minimized",       "is_resizable",    "is_visible",
        "monitor_from_point", "outer_position",     "outer_size",      "primary_monitor",
        "scale_factor",       "scene_identifier",   "theme",           "title"}},
  };
  std::vector<std::string> expected;
  // The expected keys are built from the map, so their order is irrelevant, and the comparison
  // below is unordered.
  for (const auto& [plugin, commands] : by_plugin) {
    for (const auto& c : commands) expected.push_back("plugin:" + plugin + "|" + c);
  }
  ASSERT_EQ(expected.size(), 92u);
  auto keys = expand_permission(catalogue(), "core:default");
  ASSERT_TRUE(keys);
  EXPECT_THAT(*keys, UnorderedElementsAreArray(expected));
  // Commands left out of every default set, such as `window|set_title`, must not appear, and
  // neither may `log`, which `core` does not include.
  for (const char* absent : {"plugin:window|set_title", "plugin:webview|set_webview_size",
                             "plugin:app|app_hide", "plugin:log|log"}) {
    EXPECT_EQ(std::count(keys->begin(), keys->end(), absent), 0) << absent;
  }
}

TEST(Expansion, CyclesAndRepeatsInAHandMadeCatalogue) {
  PermissionCatalogue c;
  Manifest a;
  // Allows command `x` and denies nothing.
  a.permissions.emplace("allow-x", Permission{"allow-x", {{"x"}, {}}});
  // `a:default` includes `a:loop`, which includes `a:default` again. Expansion must fail with a
  // depth error rather than loop forever.
  a.default_set = PermissionSet{"default", "", {"allow-x", "allow-x", "a:loop"}};
  a.permission_sets.emplace("loop", PermissionSet{"loop", "", {"a:default"}});
  c.emplace("a", std::move(a));
  auto keys = expand_permission(c, "a:loop");
  ASSERT_FALSE(keys);
  EXPECT_THAT(keys.error().text, ::testing::HasSubstr("too deeply"));

  Manifest b;
  b.permissions.emplace("allow-y", Permission{"allow-y", {{"y"}, {}}});
  // `allow-y` appears twice unqualified and once as `core:b:allow-y`, yet all three give one key:
  // repeats collapse, and a qualified name means the same permission as a bare one.
  b.default_set = PermissionSet{"default", "", {"allow-y", "allow-y", "core:b:allow-y"}};
  c.emplace("core:b", std::move(b));
  EXPECT_THAT(*expand_permission(c, "core:b:default"), ElementsAre("plugin:b|y"));
}

}  // namespace
}  // namespace corvane::capabilities
