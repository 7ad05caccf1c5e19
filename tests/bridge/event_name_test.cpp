// Event names: Unicode letters and digits, `-`, `/`, `:` and `_`.
#include "bridge/event_name.hpp"

#include <gtest/gtest.h>

#include <string>

#include "bridge/unicode_alnum.hpp"

namespace corvane::bridge {
namespace {

TEST(EventName, AcceptsLettersDigitsAndFourMarks) {
  const char* valid[] = {
      "",
      "window-resized",
      "app:ready/now_1",
      "\xC3\xA9v\xC3\xA9nement",   // événement
      "\xE4\xBA\x8B\xE4\xBB\xB6",  // 事件
      "\xD9\xA3\xDB\xB5",          // Arabic-Indic digits (Nd)
      "\xE2\x85\xA2",              // Roman numeral three (Nl)
      "\xC2\xBD",                  // one half (No)
      "\xF0\x9D\x90\x80",          // mathematical bold A (Lu, four bytes)
      "\xCA\xB0",                  // modifier letter h (Lm)
  };
  for (const char* name : valid) EXPECT_TRUE(is_valid_event_name(name)) << name;
}

TEST(EventName, RefusesEverythingElse) {
  const std::string invalid[] = {
      " ",
      "a b",
      "a.b",
      "a*",
      "tab\t",
      std::string("nul\0", 4),
      "\xF0\x9F\x98\x80",  // emoji (So)
      "e\xCC\x81",         // combining accent (Mn)
      "\xE2\x80\xA8",      // line separator (Zl)
      "\xC3",              // cut short
      "\xC0\xAE",          // overlong '.'
      "\xED\xA0\x80",      // surrogate
      "\xF4\x90\x80\x80",  // past U+10FFFF
      "\xFF",
  };
  for (const auto& name : invalid) EXPECT_FALSE(is_valid_event_name(name)) << name;
}

TEST(EventName, TableEdges) {
  EXPECT_TRUE(is_unicode_letter_or_digit(U'\u00AA'));  // first letter past ASCII
  EXPECT_FALSE(is_unicode_letter_or_digit(U'\u00AB'));
  EXPECT_TRUE(is_unicode_letter_or_digit(U'\uFFDC'));
  EXPECT_FALSE(is_unicode_letter_or_digit(U'\uFFFD'));
  EXPECT_TRUE(is_unicode_letter_or_digit(U'\U00031350'));  // CJK extension H
  EXPECT_FALSE(is_unicode_letter_or_digit(U'\U0010FFFF'));
}

TEST(EventName, InvalidArgsText) {
  EXPECT_EQ(invalid_args_text("event", "emit", "boom"),
            "invalid args `event` for command `emit`: boom");
  EXPECT_TRUE(check_event_name("ok-name", "event", "listen"));
  const auto refused = check_event_name("bad name", "event", "listen");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text,
            "invalid args `event` for command `listen`: Event name must include only alphanumeric "
            "characters, `-`, `/`, `:` and `_`.");
}

}  // namespace
}  // namespace corvane::bridge
