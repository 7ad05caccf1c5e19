/*
 * Tests sniff_mime_type, which picks a type from the leading bytes of a body, and
 * mime_type_for_path, which picks one from a path's extension. Signature cases show what is
 * recognised. Text cases show the fallback between text/plain and application/octet-stream. One
 * test bounds how many bytes the sniffer reads. The sniff helper views a string's bytes as
 * uint8_t, and literals holding NULs use the sv suffix so their full length survives.
 */
#include "shell/mime_sniff.hpp"

#include <gtest/gtest.h>

#include <string>

#include "shell/mime_types.hpp"

namespace corvane::shell {
namespace {

std::string_view sniff(std::string_view bytes) {
  return sniff_mime_type({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

using namespace std::string_view_literals;

// HTML matches a known tag after optional whitespace, in any letter case. XML, PDF, PostScript and
// a UTF-8 byte order mark match by prefix. RIFF data is told apart by the four bytes at offset 8,
// and an ftyp box needs an mp4-family brand.
TEST(MimeSniff, RecognisesSignatures) {
  const struct {
    std::string_view bytes;
    std::string_view type;
  } cases[] = {
      // HTML: any case, optional leading whitespace, a space or '>' after the tag.
      {"<!doctype html><title>x</title>", "text/html"},
      {"<!DOCTYPE HTML>", "text/html"},
      {" \t\r\n<html>", "text/html"},
      {"<HeAd>", "text/html"},
      {"<script src=a.js>", "text/html"},
      {"<p>hi", "text/html"},
      {"<br>", "text/html"},
      {"<!-- note -->", "text/html"},
      {"<h1>Title</h1>", "text/html"},
      {"<?xml version=\"1.0\"?><svg/>", "text/xml"},
      {"%PDF-1.7", "application/pdf"},
      {"%!PS-Adobe-3.0", "application/postscript"},
      {"\xEF\xBB\xBFhello", "text/plain"},
      {"\x89PNG\r\n\x1A\n\0\0\0\rIHDR"sv, "image/png"},
      {"\xFF\xD8\xFF\xE0", "image/jpeg"},
      {"GIF89a", "image/gif"},
      {"GIF87a", "image/gif"},
      {"RIFF\x10\0\0\0WEBPVP8 "sv, "image/webp"},
      {"\0\0\1\0\1\0"sv, "image/x-icon"},
      {"BM\x3A\0\0\0"sv, "image/bmp"},
      {"ID3\x03\0"sv, "audio/mpeg"},
      {"OggS\0\x02"sv, "application/ogg"},
      {"RIFF\x24\0\0\0WAVEfmt "sv, "audio/wave"},
      {"\0\0\0\x18"
       "ftypmp42\0\0\0\0mp42isom"sv,
       "video/mp4"},
      {"\0\0\0\x1C"
       "ftypisom\0\0\x02\0isomiso2mp41"sv,
       "video/mp4"},
      {"wOF2\0\1\0\0"sv, "font/woff2"},
      {"\x1F\x8B\x08\0"sv, "application/x-gzip"},
      {"PK\x03\x04\x14\0"sv, "application/zip"},
  };
  for (const auto& c : cases) EXPECT_EQ(sniff(c.bytes), c.type) << c.bytes;
}

// With no signature, the result is text/plain unless the examined bytes hold one counted as
// binary. NUL and 0x01 to 0x03 count as binary, while ESC and UTF-8 multibyte sequences do not,
// and the empty body is text/plain. An svg tag, an unterminated tag and a longer tag name all fall
// through to this rule.
TEST(MimeSniff, TellsTextFromBinary) {
  const struct {
    std::string_view bytes;
    std::string_view type;
  } cases[] = {
      {"", "text/plain"},
      {"hello, world\n", "text/plain"},
      {"<svg xmlns=\"http://www.w3.org/2000/svg\"/>", "text/plain"},  // not a sniffed type
      {"<html", "text/plain"},    // no terminating byte after the tag
      {"<htmlx>", "text/plain"},  // a longer tag name
      {"<b", "text/plain"},
      {"caf\xC3\xA9 \x1B[0m", "text/plain"},  // ESC (0x1B) is allowed in text
      {"abc\0def"sv, "application/octet-stream"},
      {"\x01\x02\x03", "application/octet-stream"},
      {"\0\0\0\x18"
       "ftypqt  \0\0\0\0qt  "sv,
       "application/octet-stream"},  // ftyp, not mp4
  };
  for (const auto& c : cases) EXPECT_EQ(sniff(c.bytes), c.type) << c.bytes;
}

// A NUL at index 1445 lies past the bytes examined and the text stays plain, while one at index
// 1444 makes it binary. Likewise 1440 spaces push the closing '>' of the tag to index 1445, out of
// reach.
TEST(MimeSniff, LooksOnlyAtTheResourceHeader) {
  std::string text(1445, 'a');
  EXPECT_EQ(sniff(text + '\0'), "text/plain");
  text[1444] = '\0';
  EXPECT_EQ(sniff(text), "application/octet-stream");
  // Whitespace before markup counts against the same limit.
  EXPECT_EQ(sniff(std::string(1440, ' ') + "<html>"), "text/plain");
}

// Matching ignores case and reads only the part after the last dot of the final segment, so
// archive.tar.gz gives application/gzip, unlike the sniffer's application/x-gzip. A dot only in a
// directory name, a trailing dot, an unknown extension or an empty path gives nullopt.
TEST(MimeTypes, ByExtension) {
  const struct {
    std::string_view path;
    std::optional<std::string_view> type;
  } cases[] = {
      {"index.html", "text/html"},
      {"a/b/app.JS", "text/javascript"},
      {"style.css", "text/css"},
      {"picture.svg", "image/svg+xml"},
      {"module.mjs", "text/javascript"},
      {"font.woff2", "font/woff2"},
      {"code.wasm", "application/wasm"},
      {"archive.tar.gz", "application/gzip"},
      {"README", std::nullopt},
      {"dir.d/README", std::nullopt},
      {"trailing.", std::nullopt},
      {"file.unknown", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(mime_type_for_path(c.path), c.type) << c.path;
}

}  // namespace
}  // namespace corvane::shell
