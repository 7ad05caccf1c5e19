/*
 * Maps a path's extension to a content type by binary search over kTypes, a table whose order a
 * compile-time check enforces. mime_type_for_path keeps the last '/'-separated segment, takes the
 * text after its last dot, folds ASCII capitals to lower case and looks that up with lower_bound.
 */
#include "shell/mime_types.hpp"

#include <algorithm>
#include <string>

namespace corvane::shell {
namespace {

struct ExtensionType {
  std::string_view extension;  // lower case, without the dot
  std::string_view type;
};

// Sorted by extension.
constexpr ExtensionType kTypes[] = {
    {"aac", "audio/aac"},
    {"avif", "image/avif"},
    {"bin", "application/octet-stream"},
    {"bmp", "image/bmp"},
    {"css", "text/css"},
    {"csv", "text/csv"},
    {"gif", "image/gif"},
    {"gz", "application/gzip"},
    {"htm", "text/html"},
    {"html", "text/html"},
    {"ico", "image/vnd.microsoft.icon"},
    {"jpeg", "image/jpeg"},
    {"jpg", "image/jpeg"},
    {"js", "text/javascript"},
    {"json", "application/json"},
    {"jsonld", "application/ld+json"},
    {"map", "application/json"},
    {"md", "text/markdown"},
    {"mjs", "text/javascript"},
    {"mp3", "audio/mpeg"},
    {"mp4", "video/mp4"},
    {"oga", "audio/ogg"},
    {"ogg", "audio/ogg"},
    {"ogv", "video/ogg"},
    {"otf", "font/otf"},
    {"pdf", "application/pdf"},
    {"png", "image/png"},
    {"rtf", "application/rtf"},
    {"svg", "image/svg+xml"},
    {"tif", "image/tiff"},
    {"tiff", "image/tiff"},
    {"ttf", "font/ttf"},
    {"txt", "text/plain"},
    {"wasm", "application/wasm"},
    {"wav", "audio/wav"},
    {"weba", "audio/webm"},
    {"webm", "video/webm"},
    {"webmanifest", "application/manifest+json"},
    {"webp", "image/webp"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"xhtml", "application/xhtml+xml"},
    {"xml", "application/xml"},
    {"zip", "application/zip"},
};

// Strict less-than also rejects a duplicate extension, so each extension has one type.
constexpr bool sorted() {
  for (std::size_t i = 1; i < std::size(kTypes); ++i) {
    if (!(kTypes[i - 1].extension < kTypes[i].extension)) return false;
  }
  return true;
}
static_assert(sorted(), "the extension table must stay sorted");

}  // namespace

std::optional<std::string_view> mime_type_for_path(std::string_view path) {
  const auto slash = path.find_last_of('/');
  // Dots in folder names are ignored: "a.b/c" yields the name "c", which has no extension.
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const auto dot = name.find_last_of('.');
  // "archive.tar.gz" gives "gz"; "README" and "file." give nothing; ".html" gives "html", since a
  // dot at position 0 still counts.
  if (dot == std::string_view::npos || dot + 1 == name.size()) return std::nullopt;
  std::string ext(name.substr(dot + 1));
  // Only A–Z are folded, so "PNG" finds "png" and every other byte is compared as it is.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  const auto it = std::lower_bound(std::begin(kTypes), std::end(kTypes), ext,
                                   [](const ExtensionType& e, const std::string& k) {
                                     return e.extension < std::string_view(k);
                                   });
  // lower_bound lands on the first entry not less than the key, so a missing key stops on a
  // neighbour ("jp" lands on "jpeg"). Hence the equality test.
  if (it == std::end(kTypes) || it->extension != ext) return std::nullopt;
  return it->type;
}

}  // namespace corvane::shell
