/*
 * Checks the label globs, URL patterns and access resolution the capability layer relies on. Glob
 * and URL cases are tables of pattern, input and expected match, followed by patterns that must
 * fail to compile. The program's own access table is compared against the expansion of
 * `core:default`, and removing a manifest must leave it granting nothing. The `Resolve` fixture
 * builds a small table by hand, with several entries for one key, remote contexts and denials,
 * then asks an `AccessAuthority` which entries a window, web view and page origin are granted.
 */
#include "capabilities/access_table.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "capabilities/authority.hpp"

namespace corvane::capabilities {
namespace {

// Dereferences the compile result without checking, so it is only called with patterns that
// compile.
GlobPattern glob(std::string_view p) {
  return *GlobPattern::compile(p);
}

TEST(Glob, MatchesWholeLabelsCaseSensitively) {
  struct Case {
    const char* pattern;
    const char* label;
    bool match;
  };
  // `?` and a one-character class match the two-byte `é` as one character, so matching goes by
  // character, not by byte. `*` also crosses `/`. Both `!` and `^` negate a class, and a leading
  // `]` or trailing `-` inside brackets is literal. The last case has many stars and must simply
  // report no match.
  const Case cases[] = {
      {"main", "main", true},
      {"main", "Main", false},
      {"main", "main2", false},
      {"main", "mai", false},
      {"*", "", true},
      {"*", "any/thing", true},
      {"m*", "main", true},
      {"*n", "main", true},
      {"*a*", "xyz", false},
      {"?", "", false},
      {"?", "é", true},
      {"??", "é", false},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},
      {"*.*", ".hidden", true},
      {"win[0-9]", "win7", true},
      {"win[0-9]", "winx", false},
      {"win[!0-9]", "winx", true},
      {"win[^0-9]", "win7", false},
      {"[]]", "]", true},
      {"[!]]", "a", true},
      {"[a-]", "-", true},
      {"x/*", "x/y/z", true},
      {"[é]", "é", true},
      {"****a", "aaaa", true},
      {"*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaa", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(glob(c.pattern).matches(c.label), c.match) << c.pattern << " vs " << c.label;
  }
  // An unclosed bracket and a reversed range such as `z-a` both fail to compile.
  for (const char* bad : {"[abc", "[", "win[z-a]"}) {
    EXPECT_FALSE(GlobPattern::compile(bad)) << bad;
  }
}

TEST(UrlPattern, ComponentsWildcardsAndGroups) {
  struct Case {
    const char* pattern;
    const char* url;
    bool match;
  };
  // An explicit default port matches its omission, and the host is compared without case. `:v`
  // needs a non-empty segment, `{s}?` and `:b?` are optional, and `:a+` repeats across segments. A
  // space in the pattern matches its `%20` encoding.
  const Case cases[] = {
      {"https://example.com/*", "https://example.com/a/b?q#h", true},
      {"https://example.com/*", "http://example.com/a", false},
      {"https://example.com/*", "https://example.com:8443/a", false},
      {"https://example.com:443/x", "https://example.com/x", true},
      {"https://*.example.com/api/:v/*", "https://app.example.com/api/2/x", true},
      {"https://*.example.com/api/:v/*", "https://example.com/api/2/x", false},
      {"https://*.example.com/api/:v/*", "https://app.example.com/api//x", false},
      {"https://EXAMPLE.com/", "https://example.com/", true},
      {"http{s}?://example.com/", "http://example.com/", true},
      {"http{s}?://example.com/", "https://example.com/", true},
      {"https://example.com/:a/:b?", "https://example.com/x", true},
      {"https://example.com/:a+", "https://example.com/x/y/z", true},
      {"https://example.com/files/*.png", "https://example.com/files/a/b.png", true},
      {"https://example.com/files/*.png", "https://example.com/files/a.jpg", false},
      {"https://example.com/a b", "https://example.com/a%20b", true},
  };
  for (const Case& c : cases) {
    auto p = UrlPattern::compile(c.pattern);
    ASSERT_TRUE(p) << c.pattern << ": " << p.error().text;
    EXPECT_EQ(p->test(std::string_view(c.url)), c.match) << c.pattern << " vs " << c.url;
  }
  // Relative patterns, regex groups, bracketed hosts, a name used twice and an unclosed brace all
  // fail to compile.
  for (const char* bad : {"/relative/*", "https://example.com/(\\d+)", "https://[::1]/",
                          "https://example.com/:a/:a", "https://example.com/{x"}) {
    EXPECT_FALSE(UrlPattern::compile(bad)) << bad;
  }
}

// The program's table is the expansion of the `core` default set, one local grant to `main`.
TEST(ProgramTable, AgreesWithTheCatalogue) {
  const PermissionCatalogue catalogue = build_catalogue();
  const AccessTable table = build_access_table(catalogue);
  auto keys = expand_permission(catalogue, "core:default");
  ASSERT_TRUE(keys);
  std::sort(keys->begin(), keys->end());
  std::vector<std::string> table_keys;
  for (const auto& [key, entries] : table.allowed) {
    table_keys.push_back(key);
    // Each granted key has exactly one entry: local, window `main`, no web view globs and no scope
    // id.
    ASSERT_EQ(entries.size(), 1u) << key;
    const ResolvedEntry& e = entries[0];
    EXPECT_TRUE(std::holds_alternative<LocalContext>(e.context));
    ASSERT_EQ(e.windows.size(), 1u);
    EXPECT_EQ(e.windows[0].source(), "main");
    EXPECT_TRUE(e.webviews.empty());
    EXPECT_FALSE(e.scope_id);
  }
  EXPECT_EQ(table_keys, *keys);
  EXPECT_EQ(table_keys.size(), 92u);
  std::map<std::string, int> per_plugin;
  // The plugin is the text between the seven-character `plugin:` prefix and `|`. For
  // `plugin:app|version`, `find('|')` is 10, so `substr(7, 3)` gives `app`.
  for (const auto& k : table_keys) per_plugin[k.substr(7, k.find('|') - 7)]++;
  const std::map<std::string, int> expected = {{"app", 8},   {"event", 4},   {"image", 5},
                                               {"menu", 22}, {"path", 8},    {"resources", 1},
                                               {"tray", 12}, {"webview", 4}, {"window", 28}};
  EXPECT_EQ(per_plugin, expected);
  EXPECT_TRUE(table.denied.empty());
  EXPECT_TRUE(table.command_scopes.empty());
  EXPECT_TRUE(table.global_scopes.empty());
  EXPECT_FALSE(table.app_command_rules);
}

TEST(ProgramTable, AnUnexpandableCatalogueGrantsNothing) {
  PermissionCatalogue broken = build_catalogue();
  // Removing a manifest that `core:default` refers to makes expansion fail. `derive_access_table`
  // reports the failure, while `build_access_table` falls back to an empty table.
  broken.erase("core:tray");
  EXPECT_FALSE(derive_access_table(broken));
  EXPECT_TRUE(build_access_table(broken).allowed.empty());
}

// A hand-made table with what the program's lacks: remote grants, web view patterns, denials,
// several entries for one key.
class Resolve : public ::testing::Test {
 protected:
  static ResolvedEntry local(std::vector<const char*> windows, std::vector<const char*> webviews,
                             std::optional<std::uint64_t> scope = std::nullopt) {
    // A local entry with no globs yet and an optional scope id. The `count` comment notes that the
    // scope ids are only index markers.
    ResolvedEntry e{LocalContext{}, {}, {}, scope};
    for (auto w : windows) e.windows.push_back(glob(w));
    for (auto v : webviews) e.webviews.push_back(glob(v));
    return e;
  }
  static ResolvedEntry remote(const char* pattern, std::vector<const char*> windows) {
    ResolvedEntry e = local(std::move(windows), {});
    // Only the context changes: the remote URL pattern is shared through a `shared_ptr`, and the
    // window globs are kept.
    e.context = RemoteContext{std::make_shared<UrlPattern>(*UrlPattern::compile(pattern))};
    return e;
  }
  void SetUp() override {
    AccessTable t;
    // `window|title` has three entries: local `main`, remote `app.example`, and local `side-*`
    // with scope 7. The `app` keys pair allowances with denials: `version` is denied only for
    // `evil.example`, and `name` is denied for any local request.
    t.allowed["plugin:window|title"].push_back(local({"main"}, {}));
    t.allowed["plugin:window|title"].push_back(remote("https://app.example/*", {"main"}));
    t.allowed["plugin:window|title"].push_back(local({"side-*"}, {}, 7));
    t.allowed["plugin:webview|print"].push_back(local({"nomatch"}, {"view?"}));
    t.allowed["plugin:app|version"].push_back(local({"*"}, {}));
    t.allowed["plugin:app|version"].push_back(remote("https://*.example/*", {"*"}));
    t.denied["plugin:app|version"].push_back(remote("https://evil.example/*", {}));
    t.allowed["plugin:app|name"].push_back(local({"*"}, {}));
    t.denied["plugin:app|name"].push_back(local({"elsewhere"}, {}));
    authority = std::make_unique<AccessAuthority>(PermissionCatalogue{}, std::move(t));
  }
  // Indices (scope ids stand in) of the granted entries, or nullopt when refused.
  std::optional<std::size_t> count(const char* key, const char* window, const char* webview,
                                   const char* page) const {
    // A null page means a local origin. Otherwise the page URL becomes a remote origin, and the
    // test URLs always parse.
    Origin origin = Origin::local();
    if (page != nullptr) origin = Origin::remote(*parse_url(page));
    auto grants = authority->resolve(key, window, webview, origin);
    // A refusal is an empty result. A grant always holds at least one entry, so its size counts
    // the matching entries.
    if (!grants) return std::nullopt;
    EXPECT_FALSE(grants->empty());
    return grants->size();
  }
  std::unique_ptr<AccessAuthority> authority;
};

TEST_F(Resolve, FollowsContextsLabelsAndDenials) {
  struct Case {
    const char* key;
    const char* window;
    const char* webview;
    const char* page;  // null: local
    std::optional<std::size_t> granted;
  };
  // `side-a` matches through `side-*`, while `other` matches no window glob. `Title` differs from
  // `title` only in case and finds nothing. A page on `other.example` matches no remote pattern.
  const Case cases[] = {
      {"plugin:window|title", "main", "main", nullptr, 1},
      {"plugin:window|title", "side-a", "x", nullptr, 1},
      {"plugin:window|title", "other", "main", nullptr, std::nullopt},
      {"plugin:window|title", "main", "main", "https://app.example/p", 1},
      {"plugin:window|title", "main", "main", "https://other.example/p", std::nullopt},
      {"plugin:window|Title", "main", "main", nullptr, std::nullopt},
      // A matching web view pattern suffices when no window pattern matches.
      {"plugin:webview|print", "main", "view1", nullptr, 1},
      {"plugin:webview|print", "main", "view12", nullptr, std::nullopt},
      // A denial wins when its context matches, whatever its labels.
      {"plugin:app|version", "main", "main", nullptr, 1},
      {"plugin:app|version", "main", "main", "https://good.example/", 1},
      {"plugin:app|version", "main", "main", "https://evil.example/", std::nullopt},
      {"plugin:app|name", "main", "main", nullptr, std::nullopt},
      {"plugin:app|name", "main", "main", "https://good.example/", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(count(c.key, c.window, c.webview, c.page), c.granted)
        << c.key << " " << c.window << "/" << c.webview << " " << (c.page ? c.page : "local");
  }
}

TEST_F(Resolve, KeepsMatchingEntriesInStoredOrder) {
  AccessTable t;
  // Window `ab` matches `a*` and `ab` but not `b`. The result keeps the stored order, so the scope
  // ids read 1 then 3.
  t.allowed["k"] = {local({"a*"}, {}, 1), local({"b"}, {}, 2), local({"ab"}, {}, 3)};
  AccessAuthority a(PermissionCatalogue{}, std::move(t));
  auto grants = a.resolve("k", "ab", "", Origin::local());
  ASSERT_TRUE(grants);
  ASSERT_EQ(grants->size(), 2u);
  EXPECT_EQ((*grants)[0].scope_id, 1u);
  EXPECT_EQ((*grants)[1].scope_id, 3u);
}

}  // namespace
}  // namespace corvane::capabilities
