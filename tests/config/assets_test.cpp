/*
 * Checks the embedded asset table and the brotli decoder beneath it. The table stores each asset
 * compressed under a normalised key. read normalises the requested key, looks it up and
 * decompresses on every call. It gives nothing when the key is absent or the stored bytes fail to
 * decode.
 */
#include "config/assets.hpp"

#include <gtest/gtest.h>

#include <string>

namespace corvane::config {
namespace {

// The expected contents of the one embedded page, 60 bytes long.
const std::string kPage = "<!doctype html><meta charset=\"utf-8\"><title>Corvane</title>\n";

std::string text(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

TEST(Assets, EmbeddedTableHoldsTheOnePageCompressed) {
  const AssetTable table = embedded_assets();
  ASSERT_EQ(table.assets().size(), 1u);
  EXPECT_EQ(table.assets()[0].key, "/index.html");
  // The 51 stored bytes expand to the 60-byte page on read.
  EXPECT_EQ(table.assets()[0].compressed.size(), 51u);
  EXPECT_TRUE(table.global_csp_hashes.empty());
  EXPECT_TRUE(table.page_csp_hashes.empty());

  auto page = table.read("/index.html");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->size(), 60u);
  EXPECT_EQ(text(*page), kPage);
  // Each read decompresses afresh and gives the same bytes.
  EXPECT_EQ(table.read("/index.html"), page);
}

TEST(Assets, KeysAreNormalisedBeforeLookup) {
  const AssetTable table = embedded_assets();
  // A missing leading slash is added and a backslash becomes a slash, so all three spellings find
  // the page.
  for (const char* key : {"/index.html", "index.html", "\\index.html"}) {
    EXPECT_TRUE(table.read(key)) << key;
  }
  // Beyond that, lookup is exact. Different case, a doubled or trailing slash, a missing
  // extension, the empty key and the root all miss.
  for (const char* key : {"", "/", "/index", "/INDEX.HTML", "//index.html", "/index.html/"}) {
    EXPECT_FALSE(table.read(key)) << key;
  }
  EXPECT_EQ(AssetTable::normalize_key("a\\b/c.js"), "/a/b/c.js");
}

TEST(Assets, CorruptStoredBytesReadAsNothing) {
  static const unsigned char garbage[] = {0xff, 0xff, 0xff, 0xff};
  // An entry whose bytes are not a valid stream is accepted when the table is built; the failure
  // shows only at read.
  const AssetTable table({{"/bad.html", garbage}});
  EXPECT_FALSE(table.read("/bad.html"));
}

TEST(Brotli, DecodesAndRejectsBrokenStreams) {
  const auto stored = embedded_assets().assets()[0].compressed;
  auto whole = brotli_decompress(stored);
  ASSERT_TRUE(whole) << whole.error().text;
  EXPECT_EQ(text(*whole), kPage);

  // Dropping the last 5 bytes must be reported by name as a truncated stream. A single byte
  // appended after a complete stream must also fail.
  auto truncated = brotli_decompress(stored.first(stored.size() - 5));
  ASSERT_FALSE(truncated);
  EXPECT_EQ(truncated.error().text, "brotli: truncated stream");

  std::vector<unsigned char> trailing(stored.begin(), stored.end());
  trailing.push_back(0);
  EXPECT_FALSE(brotli_decompress(trailing));

  static const unsigned char garbage[] = {0xff, 0xff, 0xff, 0xff};
  EXPECT_FALSE(brotli_decompress(garbage));
  EXPECT_FALSE(brotli_decompress({}));
}

// Exercises the decoder path where the output grows past a single buffer.
TEST(Brotli, DecodesOutputLargerThanOneBuffer) {
  // 10,000 'a's compressed with `brotli -q 4`: the output crosses the decoder's buffer.
  static const unsigned char compressed[] = {0x1f, 0x0f, 0x27, 0x00, 0x24, 0xc2, 0xe2,
                                             0xb1, 0x40, 0x92, 0x3d, 0x00, 0x00};
  auto out = brotli_decompress(compressed);
  ASSERT_TRUE(out) << out.error().text;
  EXPECT_EQ(text(*out), std::string(10000, 'a'));
}

}  // namespace
}  // namespace corvane::config
