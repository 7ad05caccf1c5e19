/*
 * Checks decoding of the bundle-kind marker, which is a fixed prefix followed by a three-letter
 * upper-case code for the package kind.
 */
#include "config/bundle_marker.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace corvane::config {
namespace {

TEST(BundleMarker, ReadsEachKind) {
  const struct {
    std::string code;
    BundleKind kind;
    std::string name;
  } cases[] = {{"DEB", BundleKind::deb, "deb"},
               {"RPM", BundleKind::rpm, "rpm"},
               {"APP", BundleKind::appimage, "appimage"},
               {"MSI", BundleKind::msi, "msi"},
               {"NSS", BundleKind::nsis, "nsis"}};
  for (const auto& c : cases) {
    // Each code is appended to the prefix and must decode to its kind, whose printed name is lower
    // case.
    EXPECT_EQ(read_bundle_marker(std::string(kBundleMarkerPrefix) + c.code), c.kind) << c.code;
    EXPECT_EQ(bundle_kind_name(c.kind), c.name);
  }
}

TEST(BundleMarker, RecordsNoKindForAnythingElse) {
  const std::string prefix(kBundleMarkerPrefix);
  // A wrong length, lower case, a trailing NUL, an altered prefix, a missing prefix or plain
  // padding each give no kind.
  for (const std::string& marker :
       {prefix + "XYZ", prefix + "msi", prefix + "MS", prefix + "MSIX", prefix + "MS\0"s,
        "CORVANE_BUNDLE_KIND_IS;:MSI"s, "corvane_bundle_kind_is::MSI"s,
        "XORVANE_BUNDLE_KIND_IS::MSI"s, "MSI"s, ""s, std::string(27, ' ')}) {
    EXPECT_FALSE(read_bundle_marker(marker)) << '"' << marker << '"';
  }
}

TEST(BundleMarker, ThisExecutableRecordsMsi) {
  // The test executable itself carries the MSI marker.
  EXPECT_EQ(bundle_kind(), BundleKind::msi);
}

}  // namespace
}  // namespace corvane::config
