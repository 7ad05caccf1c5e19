// The GTK shell's rules that need no display: language tags, the order of drag events and the
// first address a window loads.
#include <gtest/gtest.h>

#include "shell/gtk/drag_tracker.hpp"
#include "shell/gtk/languages.hpp"
#include "shell/gtk/theme.hpp"
#include "shell/gtk/webview_setup.hpp"

namespace corvane::shell::gtk {
namespace {

TEST(PreferredLanguages, LocaleNamesBecomeTags) {
  struct Case {
    std::vector<std::string_view> names;
    std::vector<std::string> tags;
  };
  const Case cases[] = {
      {{"de_AT.UTF-8", "de_AT", "de.UTF-8", "de", "C"}, {"de-AT", "de"}},
      {{"sr_RS.UTF-8@latin", "sr_RS@latin", "sr_RS", "sr@latin", "sr", "C"}, {"sr-RS", "sr"}},
      {{"C.UTF-8", "C"}, {}},
      {{"POSIX"}, {}},
      {{"en_US", "en_US", "en"}, {"en-US", "en"}},
      // Anything that could not go into a header verbatim is left out.
      {{"x\r\ny", "fr_FR"}, {"fr-FR"}},
  };
  for (const auto& c : cases) EXPECT_EQ(preferred_languages(c.names), c.tags) << c.names.front();
}

TEST(Theme, DarkWhenAskedForOrWhenTheThemeIsADarkVariant) {
  EXPECT_EQ(theme_from(true, "Adwaita"), Theme::Dark);
  EXPECT_EQ(theme_from(false, "Adwaita-dark"), Theme::Dark);
  EXPECT_EQ(theme_from(false, "Adwaita:dark"), Theme::Dark);
  EXPECT_EQ(theme_from(false, "Arc-Dark"), Theme::Dark);
  EXPECT_EQ(theme_from(false, "Adwaita"), Theme::Light);
  EXPECT_EQ(theme_from(false, "Darkish"), Theme::Light);
  EXPECT_EQ(theme_from(false, ""), Theme::Light);
}

using Kind = DragEvent::Kind;

TEST(DragTracker, FileDragEntersWithPathsMovesAndLeaves) {
  DragTracker t;
  auto s = t.motion({10, 20}, true);
  EXPECT_TRUE(s.request_paths);
  EXPECT_TRUE(s.events.empty());
  EXPECT_TRUE(t.motion({11, 21}, true).events.empty());  // still waiting for the paths
  EXPECT_EQ(t.paths({"/tmp/a", "/tmp/b"}).events,
            (std::vector<DragEvent>{{Kind::Enter, {"/tmp/a", "/tmp/b"}, {11, 21}}}));
  EXPECT_EQ(t.motion({12, 22}, true).events, (std::vector<DragEvent>{{Kind::Over, {}, {12, 22}}}));
  EXPECT_TRUE(t.leave().events.empty());
  EXPECT_EQ(t.settle().events, (std::vector<DragEvent>{{Kind::Leave, {}, {}}}));
  EXPECT_FALSE(t.inside());
  EXPECT_TRUE(t.settle().events.empty());
}

TEST(DragTracker, LeaveBeforeDropIsNotALeave) {
  DragTracker t;
  t.motion({1, 1}, true);
  t.paths({"/f"});
  t.leave();  // GTK's leave right before every drop
  auto drop = t.drop({5, 6}, true);
  EXPECT_TRUE(drop.request_paths);
  EXPECT_TRUE(t.settle().events.empty());
  EXPECT_EQ(t.paths({"/f"}).events, (std::vector<DragEvent>{{Kind::Drop, {"/f"}, {5, 6}}}));
  EXPECT_FALSE(t.inside());
  // A late answer to a finished drag is ignored.
  EXPECT_TRUE(t.paths({"/f"}).events.empty());
}

TEST(DragTracker, DragsWithoutFilesAndUnannouncedDrops) {
  DragTracker text;
  EXPECT_EQ(text.motion({3, 4}, false).events, (std::vector<DragEvent>{{Kind::Enter, {}, {3, 4}}}));
  EXPECT_EQ(text.drop({3, 4}, false).events, (std::vector<DragEvent>{{Kind::Drop, {}, {3, 4}}}));

  // A drop with no motion before it is announced with an enter first.
  DragTracker sudden;
  EXPECT_TRUE(sudden.drop({7, 8}, true).request_paths);
  EXPECT_EQ(sudden.paths({"/x"}).events,
            (std::vector<DragEvent>{{Kind::Enter, {"/x"}, {7, 8}}, {Kind::Drop, {"/x"}, {7, 8}}}));

  // Leaving before the paths arrived: the pages never heard of this drag.
  DragTracker brief;
  brief.motion({1, 1}, true);
  brief.leave();
  EXPECT_TRUE(brief.settle().events.empty());
  EXPECT_TRUE(brief.paths({"/late"}).events.empty());
}

TEST(FirstAddress, EachFormOfContentAddress) {
  auto url = [](std::string_view text) { return *parse_url(text); };
  EXPECT_EQ(first_address(config::ExternalUrl{url("https://app.example/")}),
            "https://app.example/");
  EXPECT_EQ(first_address(config::AppPath{"index.html"}), "corvane://localhost/index.html");
  EXPECT_EQ(first_address(config::AppPath{"/sub/page.html"}), "corvane://localhost/sub/page.html");
  EXPECT_EQ(first_address(config::CustomSchemeUrl{url("corvane://localhost/x")}),
            "corvane://localhost/x");
  EXPECT_EQ(first_address(config::ExternalUrl{url("about:blank")}), "");
}

}  // namespace
}  // namespace corvane::shell::gtk
