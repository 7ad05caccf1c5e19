#include "config/bundle_marker.hpp"

#include <array>

namespace corvane::config {
namespace {

struct KindCode {
  std::string_view code;
  BundleKind kind;
  std::string_view name;
};

constexpr KindCode kKinds[] = {
    {"DEB", BundleKind::deb, "deb"},           {"RPM", BundleKind::rpm, "rpm"},
    {"APP", BundleKind::appimage, "appimage"}, {"MSI", BundleKind::msi, "msi"},
    {"NSS", BundleKind::nsis, "nsis"},
};

static_assert(kBundleMarkerPrefix.size() == 24);

}  // namespace

// The packaging step searches the executable for the prefix and rewrites the three letters
// after it, so the bytes must reach the file as they stand: `used` keeps the linker from
// dropping the array, and the volatile read below keeps the compiler from folding its contents.
[[gnu::used]] volatile char corvane_bundle_marker[kBundleMarkerSize + 1] =
    "CORVANE_BUNDLE_KIND_IS::MSI";

std::optional<BundleKind> read_bundle_marker(std::string_view marker) {
  if (marker.size() != kBundleMarkerSize || !marker.starts_with(kBundleMarkerPrefix)) {
    return std::nullopt;
  }
  const auto code = marker.substr(kBundleMarkerPrefix.size());
  for (const auto& k : kKinds) {
    if (k.code == code) return k.kind;
  }
  return std::nullopt;
}

std::optional<BundleKind> bundle_kind() {
  std::array<char, kBundleMarkerSize> copy{};
  for (std::size_t i = 0; i < copy.size(); ++i) copy[i] = corvane_bundle_marker[i];
  return read_bundle_marker(std::string_view(copy.data(), copy.size()));
}

std::string_view bundle_kind_name(BundleKind kind) {
  for (const auto& k : kKinds) {
    if (k.kind == kind) return k.name;
  }
  return {};
}

}  // namespace corvane::config
