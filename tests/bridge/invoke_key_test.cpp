/*
 * Checks the Z85 codec against a known vector and boundary bytes, and its refusal of partial
 * groups, characters outside its alphabet and group values above 2^32 - 1. Then checks that
 * make_invoke_key returns one 20-character key on every call, decoding to 16 bytes, and that
 * invoke_keys_equal matches only identical strings.
 */
#include "bridge/invoke_key.hpp"

#include <gtest/gtest.h>

#include "bridge/z85.hpp"

namespace corvane::bridge {
namespace {

TEST(Z85, EncodesTheStandardVectorAndRoundTrips) {
  const std::vector<std::uint8_t> hello = {0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
  EXPECT_EQ(*z85_encode(hello), "HelloWorld");
  EXPECT_EQ(*z85_decode("HelloWorld"), hello);
  const std::vector<std::uint8_t> edges = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(*z85_encode(edges), "00000%nSc0");
  EXPECT_EQ(*z85_decode("00000%nSc0"), edges);
  // Encoding works on whole 4-byte groups, so 3 bytes is refused; decoding likewise refuses the
  // 4-character "Hell".
  EXPECT_FALSE(z85_encode(std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_FALSE(z85_decode("Hello~orld"));
  EXPECT_FALSE(z85_decode("Hell"));
  EXPECT_FALSE(z85_decode("%nSc1"));  // above 2^32 - 1
}

TEST(InvokeKey, TwentyZ85CharactersMadeOncePerProcess) {
  auto key = make_invoke_key();
  ASSERT_TRUE(key) << key.error().text;
  EXPECT_EQ(key->size(), 20u);
  auto bytes = z85_decode(*key);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->size(), 16u);
  EXPECT_EQ(*make_invoke_key(), *key);
}

TEST(InvokeKey, ComparesWholeKeys) {
  EXPECT_TRUE(invoke_keys_equal("abcdefghij0123456789", "abcdefghij0123456789"));
  EXPECT_FALSE(invoke_keys_equal("abcdefghij0123456789", "abcdefghij012345678X"));
  EXPECT_FALSE(invoke_keys_equal("Xbcdefghij0123456789", "abcdefghij0123456789"));
  EXPECT_FALSE(invoke_keys_equal("abcdefghij0123456789", "abcdefghij012345678"));
  EXPECT_FALSE(invoke_keys_equal("", "abcdefghij0123456789"));
  EXPECT_TRUE(invoke_keys_equal("", ""));
}

}  // namespace
}  // namespace corvane::bridge
