// The `image` and `resources` plugins share the resource table: images live there by id until a
// page closes them.
#include <gmock/gmock.h>

#include "shell/plugins/resource_table.hpp"
#include "tests/shell/plugins_fakes.hpp"

namespace corvane::shell::testing {
namespace {

using ::testing::ElementsAreArray;

// new returns an unsigned id that size and rgba both use to find the image. rgba answers raw
// bytes, not JSON. Once the resources plugin closes the id, image lookups and a second close each
// fail, with different texts.
TEST_F(PluginsTest, ImagesLiveUntilClosed) {
  // An RGBA image needs width × height × 4 bytes, here 2 × 1 × 4 = 8.
  const std::vector<std::uint8_t> pixels = {1, 2, 3, 4, 5, 6, 7, 8};  // 2 x 1
  const auto rid = ok(call("image", "new", {{"rgba", pixels}, {"width", 2}, {"height", 1}}));
  ASSERT_TRUE(rid.is_number_unsigned());

  EXPECT_EQ(ok(call("image", "size", {{"rid", rid}})), Json({{"width", 2}, {"height", 1}}));
  const auto rgba = call("image", "rgba", {{"rid", rid}});
  ASSERT_EQ(rgba.kind, Answer::Kind::Raw);
  EXPECT_THAT(rgba.raw, ElementsAreArray(pixels));

  // A successful close answers JSON null.
  EXPECT_EQ(ok(call("resources", "close", {{"rid", rid}})), nullptr);
  EXPECT_EQ(failure(call("image", "size", {{"rid", rid}})),
            "image resource " + rid.dump() + " not found");
  EXPECT_EQ(failure(call("resources", "close", {{"rid", rid}})),
            "resource " + rid.dump() + " not found");
}

TEST_F(PluginsTest, ImageArgumentsAreChecked) {
  struct Case {
    const char* command;
    Json args;
    const char* text;
  };
  // The byte check expects width × height × 4: 1 × 1 needs 4 bytes, so 3 fails. In the large case,
  // 65536 × 16384 × 4 = 2^32 = 4294967296, one more than a 32-bit count holds. A zero width is
  // reported by name even though 0 expected bytes would equal the 0 found.
  const Case cases[] = {
      {"new",
       {{"rgba", {1, 2, 3}}, {"width", 1}, {"height", 1}},
       "invalid args `rgba` for command `new`: expected 4 bytes for a 1 x 1 RGBA image, found 3"},
      {"new",
       {{"rgba", {1, 2, 3, 256}}, {"width", 1}, {"height", 1}},
       "invalid args `rgba` for command `new`: expected an array of bytes (integers 0 to 255), "
       "found 256 in it"},
      {"new",
       {{"rgba", Json::array()}, {"width", 0}, {"height", 1}},
       "invalid args `width` for command `new`: must not be 0"},
      // A size whose byte count does not fit 32 bits is refused, not wrapped.
      {"new",
       {{"rgba", Json::array()}, {"width", 65536}, {"height", 16384}},
       "invalid args `rgba` for command `new`: expected 4294967296 bytes for a 65536 x 16384 RGBA "
       "image, found 0"},
      {"size", Json::object(), "invalid args `rid` for command `size`: missing required argument"},
      {"from_bytes",
       {{"bytes", "png"}},
       "invalid args `bytes` for command `from_bytes`: expected an array of bytes, found a "
       "string"},
  };
  for (const auto& c : cases) {
    // Each case runs through call, so each must also answer exactly once.
    EXPECT_EQ(failure(call("image", c.command, c.args)), c.text) << c.args.dump();
  }
}

TEST_F(PluginsTest, DecodingCommandsSayWhyTheyCannot) {
  // Both decoding commands are answered but fail with the same explanation, pointing the page to
  // new.
  EXPECT_EQ(failure(call("image", "from_bytes", {{"bytes", {137, 80, 78, 71}}})),
            "Command from_bytes is not available: this program carries no image decoder; make "
            "images from RGBA pixels with `new`");
  EXPECT_EQ(failure(call("image", "from_path", {{"path", "/tmp/x.png"}})),
            "Command from_path is not available: this program carries no image decoder; make "
            "images from RGBA pixels with `new`");
}

// Ids are never 0, are distinct, and a closed id is not handed out again. Closing an id a second
// time returns false.
TEST(ResourceTableIds, AreNeverZeroAndNotReusedAfterClose) {
  ResourceTable table;
  const auto a = table.add(ImageResource{});
  const auto b = table.add(ImageResource{});
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
  EXPECT_TRUE(table.close(a));
  EXPECT_NE(table.add(ImageResource{}), a);
  EXPECT_FALSE(table.close(a));
}

}  // namespace
}  // namespace corvane::shell::testing
