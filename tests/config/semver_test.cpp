/*
 * Checks parsing, printing and ordering of semantic versions. parse_semver splits the text into
 * three numeric fields, dot-separated pre-release identifiers held as numbers or strings, and
 * build identifiers. to_string must rebuild the exact input. Comparisons follow precedence and
 * ignore build metadata.
 */
#include "config/semver.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane::config {
namespace {

TEST(SemVer, ParsesAndPrintsValidVersions) {
  // Valid inputs must round-trip exactly, including hyphen-only identifiers and a major of
  // 18446744073709551615, the largest std::uint64_t.
  for (const std::string_view text :
       {"0.0.0", "1.0.0", "10.20.30", "1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-0.3.7",
        "1.0.0-x.7.z.92", "1.0.0-x-y-z.--", "1.0.0+20130313144700", "1.0.0-beta+exp.sha.5114f85",
        "1.0.0+21AF26D3----117B344092BD", "18446744073709551615.0.0"}) {
    auto v = parse_semver(text);
    ASSERT_TRUE(v) << text << ": " << v.error().text;
    EXPECT_EQ(v->to_string(), std::string(text));
  }
}

TEST(SemVer, SplitsTheFields) {
  auto v = parse_semver("1.2.3-rc.10+build.7");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->major, 1u);
  EXPECT_EQ(v->minor, 2u);
  EXPECT_EQ(v->patch, 3u);
  // A pre-release identifier made only of digits is stored as a number and the others as strings,
  // while build identifiers always stay strings.
  EXPECT_EQ(v->pre, (std::vector<PreReleaseId>{std::string("rc"), std::uint64_t{10}}));
  EXPECT_EQ(v->build, (std::vector<std::string>{"build", "7"}));
}

TEST(SemVer, RejectsWhatTheGrammarForbids) {
  // Rejected inputs include wrong field counts and leading zeros in numeric fields or numeric
  // pre-release identifiers. Also rejected are empty identifiers, characters other than ASCII
  // letters, digits and hyphen, surrounding spaces, a v prefix, signs, and numbers one past the
  // 64-bit limit.
  for (const std::string_view text : {"",
                                      "1",
                                      "1.0",
                                      "1.0.0.0",
                                      "01.0.0",
                                      "1.01.0",
                                      "1.0.01",
                                      "1.0.0-",
                                      "1.0.0+",
                                      "1.0.0-01",
                                      "1.0.0-alpha..1",
                                      "1.0.0-alpha_1",
                                      "1.0.0+build..1",
                                      "v1.0.0",
                                      " 1.0.0",
                                      "1.0.0 ",
                                      "-1.0.0",
                                      "1.-0.0",
                                      "18446744073709551616.0.0",
                                      "1.0.0-18446744073709551616",
                                      "a.b.c",
                                      "1.0.0-é"}) {
    auto v = parse_semver(text);
    // If a bad input parses, the message shows what it became; if it is rejected, the error must
    // still carry text.
    EXPECT_FALSE(v) << '"' << text << "\" parsed as " << (v ? v->to_string() : "");
    if (!v) {
      EXPECT_FALSE(v.error().text.empty());
    }
  }
}

TEST(SemVer, OrdersByPrecedence) {
  // The ordering example of the semver 2.0.0 text, plus numeric fields compared as numbers.
  const std::vector<std::string> ascending = {"1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta",
                                              "1.0.0-beta",  "1.0.0-beta.2",  "1.0.0-beta.11",
                                              "1.0.0-rc.1",  "1.0.0",         "1.0.1",
                                              "1.1.0",       "1.10.0",        "2.0.0"};
  // Each adjacent pair is checked in both directions, so the list must be strictly ascending.
  // beta.2 before beta.11 and 1.1.0 before 1.10.0 show numeric comparison, and 1.0.0 outranks all
  // of its pre-releases.
  for (std::size_t i = 0; i + 1 < ascending.size(); ++i) {
    const auto a = parse_semver(ascending[i]).value();
    const auto b = parse_semver(ascending[i + 1]).value();
    EXPECT_LT(a, b) << ascending[i] << " < " << ascending[i + 1];
    EXPECT_GT(b, a);
    EXPECT_NE(a, b);
  }
}

TEST(SemVer, IgnoresBuildMetadataInComparisons) {
  // Versions that differ only after the plus sign must compare equal.
  EXPECT_EQ(parse_semver("1.0.0+a").value(), parse_semver("1.0.0+b").value());
  EXPECT_EQ(parse_semver("1.0.0-rc.1+x").value(), parse_semver("1.0.0-rc.1").value());
}

}  // namespace
}  // namespace corvane::config
