#pragma once
// The local asset table: the front-end folder's files, Brotli-compressed at build time and
// embedded in the executable. Only decompressed bytes leave the table, and every read
// decompresses afresh.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/error.hpp"

namespace corvane::config {

struct Asset {
  std::string_view key;  // "/" + the path inside the front-end folder, "/" between parts
  std::span<const unsigned char> compressed;
};

class AssetTable {
 public:
  AssetTable() = default;
  explicit AssetTable(std::vector<Asset> assets);

  // The decompressed bytes of the asset under `key` (normalised first), or nothing when there
  // is no such asset or its stored bytes do not decompress.
  std::optional<std::vector<std::uint8_t>> read(std::string_view key) const;
  bool contains(std::string_view key) const;
  const std::vector<Asset>& assets() const { return assets_; }

  // Keys as the table holds them: "\" becomes "/" and a leading "/" is added when missing.
  static std::string normalize_key(std::string_view path);

  // Content-security-policy hashes for the pages; no policy is set, so both stay empty.
  std::vector<std::string> global_csp_hashes;
  std::map<std::string, std::vector<std::string>> page_csp_hashes;

 private:
  const Asset* find(std::string_view key) const;

  std::vector<Asset> assets_;  // sorted by the bytes of their keys
};

// Decodes a complete Brotli stream; a truncated or corrupt stream is an error.
Result<std::vector<std::uint8_t>> brotli_decompress(std::span<const unsigned char> compressed);

// The table built from the front-end folder when the program was built.
AssetTable embedded_assets();

}  // namespace corvane::config
