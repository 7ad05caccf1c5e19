/*
 * Serves the embedded front-end files by key. embedded_assets expands the build's asset list into
 * a table, and the constructor sorts it by key. read finds an entry by binary search and decodes
 * its Brotli bytes. The same asset_list.inc is expanded twice with different CORVANE_ASSET
 * definitions: once to declare each compressed span and once to list the Asset entries.
 */
#include "config/assets.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

// Declarations of the embedded, compressed files; the list comes from the build.
#define CORVANE_ASSET(key, name) extern const std::span<const unsigned char> name;
namespace corvane::config::embedded {
#include "config/asset_list.inc"
}  // namespace corvane::config::embedded
#undef CORVANE_ASSET

namespace corvane::config {

AssetTable::AssetTable(std::vector<Asset> assets) : assets_(std::move(assets)) {
  // find's std::lower_bound depends on this byte order. With duplicate keys, std::sort is not
  // stable, so which of them find returns is not fixed.
  std::sort(assets_.begin(), assets_.end(),
            [](const Asset& a, const Asset& b) { return a.key < b.key; });
}

std::string AssetTable::normalize_key(std::string_view path) {
  std::string key;
  key.reserve(path.size() + 1);
  // A path already starting with either separator gets no extra slash, because the loop turns a
  // leading backslash into one. For example "img\\a.png" becomes "/img/a.png", and "" becomes "/".
  if (!path.starts_with('/') && !path.starts_with('\\')) key += '/';
  for (char c : path) key += c == '\\' ? '/' : c;
  return key;
}

const Asset* AssetTable::find(std::string_view key) const {
  const std::string normalized = normalize_key(key);
  const auto it = std::lower_bound(
      assets_.begin(), assets_.end(), normalized,
      [](const Asset& a, const std::string& k) { return a.key < std::string_view(k); });
  // lower_bound yields the first key not below the wanted one, so an exact comparison tells a hit
  // from its neighbour.
  if (it == assets_.end() || it->key != normalized) return nullptr;
  return &*it;
}

bool AssetTable::contains(std::string_view key) const {
  return find(key) != nullptr;
}

std::optional<std::vector<std::uint8_t>> AssetTable::read(std::string_view key) const {
  const Asset* asset = find(key);
  if (!asset) return std::nullopt;
  // A decode failure comes back as nothing, the same as a missing key; the error text is dropped
  // here.
  auto bytes = brotli_decompress(asset->compressed);
  if (!bytes) return std::nullopt;
  return std::move(*bytes);
}

Result<std::vector<std::uint8_t>> brotli_decompress(std::span<const unsigned char> compressed) {
  // The unique_ptr destroys the decoder on every return, the error returns inside the loop
  // included.
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!state) return fail("brotli: cannot create a decoder");

  std::vector<std::uint8_t> out;
  const std::uint8_t* next_in = compressed.data();
  std::size_t avail_in = compressed.size();
  std::uint8_t buffer[4096];
  for (;;) {
    std::uint8_t* next_out = buffer;
    std::size_t avail_out = sizeof buffer;
    const auto result = BrotliDecoderDecompressStream(state.get(), &avail_in, &next_in, &avail_out,
                                                      &next_out, nullptr);
    // Bytes from this round are kept before the result is checked, because NEEDS_MORE_OUTPUT means
    // the buffer filled and the next round reuses it.
    out.insert(out.end(), buffer, next_out);
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        // All input was given at once, so input left over after a finished stream means trailing
        // bytes.
        if (avail_in != 0) return fail("brotli: data after the end of the stream");
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        continue;
      // Likewise, asking for more input when all of it was supplied means the stream stopped
      // early.
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
        return fail("brotli: truncated stream");
      case BROTLI_DECODER_RESULT_ERROR:
        return fail(std::string("brotli: ") +
                    BrotliDecoderErrorString(BrotliDecoderGetErrorCode(state.get())));
    }
  }
}

AssetTable embedded_assets() {
#define CORVANE_ASSET(key, name) Asset{key, embedded::name},
  return AssetTable(std::vector<Asset>{
#include "config/asset_list.inc"
  });
#undef CORVANE_ASSET
}

}  // namespace corvane::config
