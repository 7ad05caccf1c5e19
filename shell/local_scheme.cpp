#include "shell/local_scheme.hpp"

#include <array>
#include <optional>

#include "shell/mime_sniff.hpp"
#include "shell/mime_types.hpp"

namespace corvane::shell {
namespace {

constexpr std::string_view kSchemeHost = "://localhost";
constexpr std::string_view kIndex = "index.html";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

std::optional<int> hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// "%XX" becomes the byte XX; a "%" not followed by two hex digits stays as it is.
std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const auto hi = hex_value(text[i + 1]);
      const auto lo = hex_value(text[i + 2]);
      if (hi && lo) {
        out += static_cast<char>(*hi * 16 + *lo);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// How many bytes at the start of `text` form the longest prefix of a well-formed UTF-8 sequence
// (RFC 3629 ranges); equal to the sequence's length when it is complete and valid.
struct Utf8Scan {
  std::size_t valid_prefix;
  std::size_t length;  // the sequence length the lead byte announces; 0 for an invalid lead
};

Utf8Scan scan_utf8(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return {1, 1};
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {0, 0};
  }
  std::size_t i = 1;
  for (; i < length && i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    const bool ok = i == 1 ? (b >= low && b <= high) : (b >= 0x80 && b <= 0xBF);
    if (!ok) break;
  }
  return {i, length};
}

// Bytes that do not form valid UTF-8 become U+FFFD, one for each maximal ill-formed subpart (as
// the WHATWG decoder does).
std::string decode_utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto scan = scan_utf8(bytes.substr(i));
    if (scan.length != 0 && scan.valid_prefix == scan.length) {
      out.append(bytes.substr(i, scan.length));
      i += scan.length;
    } else {
      out.append(kReplacement);
      i += scan.valid_prefix == 0 ? 1 : scan.valid_prefix;
    }
  }
  return out;
}

// The path part of the address as a table path: "index.html" for the root, else without the
// leading "/".
std::string request_path(std::string_view address) {
  address = address.substr(0, address.find_first_of("?#"));
  std::string_view path;
  if (address.starts_with(kLocalScheme) &&
      address.substr(kLocalScheme.size()).starts_with(kSchemeHost)) {
    path = address.substr(kLocalScheme.size() + kSchemeHost.size());
  }
  if (path.ends_with('/')) path.remove_suffix(1);
  std::string decoded = decode_utf8_lossy(percent_decode(path));
  if (decoded.empty()) return std::string(kIndex);
  return decoded.substr(1);
}

std::string_view content_type(std::span<const std::uint8_t> bytes, std::string_view path) {
  const auto by_extension = mime_type_for_path(path);
  // Sniffing would call an SVG document XML or text; its extension is the better judge.
  if (path.ends_with(".svg")) return *by_extension;
  const auto sniffed = sniff_mime_type(bytes);
  if (sniffed != kTextPlain && sniffed != kOctetStream) return sniffed;
  if (by_extension) return *by_extension;
  return sniffed;
}

}  // namespace

std::string to_scheme_form(std::string_view address, std::string_view local_origin) {
  if (local_origin.empty() || !address.starts_with(local_origin)) return std::string(address);
  const std::string_view rest = address.substr(local_origin.size());
  // Only a whole origin is rewritten: "http://corvane.localhost.example" is another host.
  if (!rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#') {
    return std::string(address);
  }
  return std::string(kLocalScheme) + std::string(kSchemeHost) + std::string(rest);
}

bridge::SchemeResponse answer_local_request(const config::AssetTable& assets,
                                            std::string_view address,
                                            std::string_view local_origin) {
  const std::string path = request_path(address);

  // Lookup order: the path, as a page, as a folder's index, then the one page. Misses would be
  // reported on the shell's debug log; no log sink is installed, so nothing is written.
  const std::array<std::string, 4> candidates = {path, path + ".html", path + "/index.html",
                                                 std::string(kIndex)};
  std::optional<std::vector<std::uint8_t>> bytes;
  for (const auto& key : candidates) {
    bytes = assets.read(key);
    if (bytes) break;
  }

  bridge::SchemeResponse response;
  if (!bytes) {
    const std::string text = "asset not found: " + path;
    response.status = 500;
    response.headers.push_back({"Access-Control-Allow-Origin", std::string(local_origin)});
    response.body.assign(text.begin(), text.end());
    return response;
  }
  response.status = 200;
  response.headers.push_back({"Content-Type", std::string(content_type(*bytes, path))});
  response.headers.push_back({"Access-Control-Allow-Origin", std::string(local_origin)});
  response.body = std::move(*bytes);
  return response;
}

}  // namespace corvane::shell
