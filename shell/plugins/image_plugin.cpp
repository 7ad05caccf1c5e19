// The `image` plugin: RGBA images that pages make and read back, held in the resource table by id.
#include <limits>

#include "shell/plugins/command_table.hpp"
#include "shell/plugins/core_plugins.hpp"

namespace corvane::shell {
namespace {

using bridge::Answer;

class ImagePlugin final : public TablePlugin<ImagePlugin> {
 public:
  explicit ImagePlugin(std::shared_ptr<ResourceTable> resources);

  // Shared by rgba and size. It reads `rid` and fails with the same message whether the id is
  // unknown or names a resource that is not an ImageResource.
  Result<const ImageResource*> image(const CommandCall& call) const {
    auto rid = call.args().u32("rid");
    if (!rid) return std::unexpected(rid.error());
    const Resource* resource = resources_->get(*rid);
    const auto* image = resource == nullptr ? nullptr : std::get_if<ImageResource>(resource);
    if (image == nullptr) return fail("image resource " + std::to_string(*rid) + " not found");
    return image;
  }

  // {rgba: [bytes], width, height}: answers the new image's resource id.
  static Result<Answer> create(ImagePlugin& self, const CommandCall& call) {
    const ArgReader args = call.args();
    auto rgba = args.bytes("rgba");
    if (!rgba) return std::unexpected(rgba.error());
    auto width = args.u32("width");
    if (!width) return std::unexpected(width.error());
    auto height = args.u32("height");
    if (!height) return std::unexpected(height.error());
    // Zero sizes are refused before the length check, since an empty `rgba` would otherwise match
    // a 0 x N image.
    if (*width == 0 || *height == 0) {
      return std::unexpected(args.invalid(*width == 0 ? "width" : "height", "must not be 0"));
    }
    // Widened to 64 bits so the product cannot overflow. For example, 65536 x 65536 x 4 =
    // 17179869184, which does not fit in 32 bits; a 2 x 3 image expects 24 bytes.
    const std::uint64_t expected = std::uint64_t{*width} * *height * 4;
    if (rgba->size() != expected) {
      return std::unexpected(
          args.invalid("rgba", "expected " + std::to_string(expected) + " bytes for a " +
                                   std::to_string(*width) + " x " + std::to_string(*height) +
                                   " RGBA image, found " + std::to_string(rgba->size())));
    }
    // The pixels move into the shared table. The answer is the id add returns, which later calls
    // pass as `rid`.
    return json_answer(self.resources_->add(ImageResource{*width, *height, std::move(*rgba)}));
  }

  // Decoding needs an image decoder, and this program carries none; the arguments are still
  // checked so that a malformed call is told what is wrong with it.
  static Result<Answer> from_bytes(ImagePlugin&, const CommandCall& call) {
    if (auto bytes = call.args().bytes("bytes"); !bytes) return std::unexpected(bytes.error());
    return no_decoder(call.command);
  }
  static Result<Answer> from_path(ImagePlugin&, const CommandCall& call) {
    if (auto path = call.args().text("path"); !path) return std::unexpected(path.error());
    return no_decoder(call.command);
  }
  // Shared by from_bytes and from_path, after each has checked its own argument. The message names
  // whichever command was called.
  static Result<Answer> no_decoder(std::string_view command) {
    return fail("Command " + std::string(command) +
                " is not available: this program carries no image decoder; make images from RGBA "
                "pixels with `new`");
  }

  // The pixels as raw bytes: they reach the page as an ArrayBuffer.
  static Result<Answer> rgba(ImagePlugin& self, const CommandCall& call) {
    auto image = self.image(call);
    if (!image) return std::unexpected(image.error());
    // Answered raw rather than as JSON, so the bytes are not sent as an array of numbers.
    return Answer::ok_raw((*image)->rgba);
  }

  static Result<Answer> size(ImagePlugin& self, const CommandCall& call) {
    auto image = self.image(call);
    if (!image) return std::unexpected(image.error());
    return json_answer({{"width", (*image)->width}, {"height", (*image)->height}});
  }

 private:
  // The same table the `resources` plugin holds, so images live and go away there.
  std::shared_ptr<ResourceTable> resources_;
};

// The page's command `new` maps to create. The name order only affects the lookup scan, not which
// function answers.
constexpr CommandEntry<ImagePlugin> kImageCommands[] = {
    {"from_bytes", &ImagePlugin::from_bytes},
    {"from_path", &ImagePlugin::from_path},
    {"new", &ImagePlugin::create},
    {"rgba", &ImagePlugin::rgba},
    {"size", &ImagePlugin::size},
};

ImagePlugin::ImagePlugin(std::shared_ptr<ResourceTable> resources)
    : TablePlugin("image", kImageCommands), resources_(std::move(resources)) {}

}  // namespace

std::unique_ptr<bridge::Plugin> make_image_plugin(std::shared_ptr<ResourceTable> resources) {
  return std::make_unique<ImagePlugin>(std::move(resources));
}

}  // namespace corvane::shell
