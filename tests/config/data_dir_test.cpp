/*
 * Checks where per-user data is placed. On Windows, the identifier is joined to the local app-data
 * folder. Elsewhere, it goes under XDG_DATA_HOME when that is absolute, or else under the home
 * folder's .local/share.
 */
#include "config/data_dir.hpp"

#include <gtest/gtest.h>

namespace corvane::config {
namespace {

constexpr std::string_view kId = "com.halvorwick.corvane";

TEST(DataDir, WindowsJoinsTheLocalAppDataFolder) {
  EXPECT_EQ(windows_data_dir("C:/Users/ana/AppData/Local", kId).value(),
            std::filesystem::path("C:/Users/ana/AppData/Local/com.halvorwick.corvane"));
  // An empty base folder is an error, not the current directory.
  EXPECT_FALSE(windows_data_dir("", kId));
}

TEST(DataDir, XdgDataHomeWhenAbsoluteElseHomeLocalShare) {
  using std::nullopt;
  const struct {
    std::optional<std::string_view> xdg;
    std::optional<std::string_view> home;
    const char* expected;  // null: an error
  } cases[] = {
      {"/data/xdg", "/home/ana", "/data/xdg/com.halvorwick.corvane"},
      {"/data/xdg", nullopt, "/data/xdg/com.halvorwick.corvane"},
      {nullopt, "/home/ana", "/home/ana/.local/share/com.halvorwick.corvane"},
      {"", "/home/ana", "/home/ana/.local/share/com.halvorwick.corvane"},
      {"relative/xdg", "/home/ana", "/home/ana/.local/share/com.halvorwick.corvane"},
      {nullopt, nullopt, nullptr},
      {"relative/xdg", "relative/home", nullptr},
      {nullopt, "", nullptr},
  };
  // An unset, empty or relative XDG value falls back to home. With no home, or an empty one, that
  // fallback is an error, and so is a relative home.
  for (const auto& c : cases) {
    auto dir = xdg_data_dir(c.xdg, c.home, kId);
    // Unset values are shown as <unset> so failures can tell them apart from empty strings.
    const std::string label =
        std::string(c.xdg.value_or("<unset>")) + " | " + std::string(c.home.value_or("<unset>"));
    if (c.expected) {
      ASSERT_TRUE(dir) << label << ": " << dir.error().text;
      EXPECT_EQ(*dir, std::filesystem::path(c.expected)) << label;
    } else {
      EXPECT_FALSE(dir) << label;
    }
  }
}

TEST(DataDir, IdentifierMustBeOneFolderName) {
  // Both functions refuse an identifier that is empty, a dot segment, contains either separator,
  // or has a drive-style colon.
  for (std::string_view id : {"", ".", "..", "a/b", "a\\b", "C:x"}) {
    EXPECT_FALSE(windows_data_dir("C:/Users/ana/AppData/Local", id)) << id;
    EXPECT_FALSE(xdg_data_dir("/data", "/home/ana", id)) << id;
  }
}

}  // namespace
}  // namespace corvane::config
