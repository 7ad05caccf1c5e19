#pragma once
// The bundle-kind marker: a 27-byte text in the executable that the packaging step rewrites in
// place (tools/set_bundle_kind.py) to record which kind of package the program was shipped in.
#include <optional>
#include <string_view>

namespace corvane::config {

enum class BundleKind { deb, rpm, appimage, msi, nsis };

inline constexpr std::string_view kBundleMarkerPrefix = "CORVANE_BUNDLE_KIND_IS::";
inline constexpr std::size_t kBundleMarkerSize = 27;

// Reads a marker text: the whole of it must be the prefix and one of the five kind codes (DEB,
// RPM, APP, MSI, NSS); anything else, including another length, records no kind.
std::optional<BundleKind> read_bundle_marker(std::string_view marker);

// The kind recorded in this executable's own marker.
std::optional<BundleKind> bundle_kind();

// Lower-case name of a kind, as pages are told it: "deb", "rpm", "appimage", "msi", "nsis".
std::string_view bundle_kind_name(BundleKind kind);

}  // namespace corvane::config
