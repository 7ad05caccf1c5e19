/*
 * Recognises a resource's type from its leading bytes alone. sniff_mime_type cuts the input down
 * to a header, then tries each kPatterns entry in table order through matches and returns the
 * first hit's type. Failing that, it checks the header for an MP4 box layout, and last it calls
 * the header text when none of its bytes is a binary data byte, else octet stream. Table order is
 * therefore priority: input fitting two patterns gets the earlier entry's type. Every returned
 * view refers to a string literal, so it stays valid after the call.
 */
#include "shell/mime_sniff.hpp"

#include <algorithm>
#include <cstddef>

namespace corvane::shell {
namespace {

using Bytes = std::span<const std::uint8_t>;

// Bytes past this count never affect the result, so a signature or MP4 box that reaches beyond it
// does not match.
constexpr std::size_t kResourceHeaderSize = 1445;

// A byte pattern with its mask; `skip_space` lets whitespace precede it and `terminated`
// requires a tag-terminating byte (space or '>') right after it, as the HTML patterns do.
struct Pattern {
  std::string_view bytes;
  std::string_view mask;  // empty: every bit counts
  std::string_view type;
  bool skip_space = false;
  bool terminated = false;
};

// Letters in the HTML patterns match either case: their mask clears the case bit (0xDF).
#define HTML_TAG(tag, mask)            \
  Pattern {                            \
    tag, mask, "text/html", true, true \
  }

// When an entry's mask is non-empty, it must be as long as its bytes, because matches reads
// mask[i] for every pattern byte. A zero mask byte makes that position match any input byte, since
// input & 0x00 always equals the pattern's 0x00.
constexpr Pattern kPatterns[] = {
    // Scriptable types first, as the rules order them.
    HTML_TAG("<!DOCTYPE HTML", "\xFF\xFF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xFF\xDF\xDF\xDF\xDF"),
    HTML_TAG("<HTML", "\xFF\xDF\xDF\xDF\xDF"),
    HTML_TAG("<HEAD", "\xFF\xDF\xDF\xDF\xDF"),
    HTML_TAG("<SCRIPT", "\xFF\xDF\xDF\xDF\xDF\xDF\xDF"),
    HTML_TAG("<IFRAME", "\xFF\xDF\xDF\xDF\xDF\xDF\xDF"),
    HTML_TAG("<H1", "\xFF\xDF\xFF"),
    HTML_TAG("<DIV", "\xFF\xDF\xDF\xDF"),
    HTML_TAG("<FONT", "\xFF\xDF\xDF\xDF\xDF"),
    HTML_TAG("<TABLE", "\xFF\xDF\xDF\xDF\xDF\xDF"),
    HTML_TAG("<A", "\xFF\xDF"),
    HTML_TAG("<STYLE", "\xFF\xDF\xDF\xDF\xDF\xDF"),
    HTML_TAG("<TITLE", "\xFF\xDF\xDF\xDF\xDF\xDF"),
    HTML_TAG("<B", "\xFF\xDF"),
    HTML_TAG("<BODY", "\xFF\xDF\xDF\xDF\xDF"),
    HTML_TAG("<BR", "\xFF\xDF\xDF"),
    HTML_TAG("<P", "\xFF\xDF"),
    HTML_TAG("<!--", ""),
    {"<?xml", "", "text/xml", true, false},
    {"%PDF-", "", "application/pdf"},
    {"%!PS-Adobe-", "", "application/postscript"},
    // Byte-order marks say the bytes are text.
    {"\xFE\xFF", "", "text/plain"},
    {"\xFF\xFE", "", "text/plain"},
    {"\xEF\xBB\xBF", "", "text/plain"},
    // Images.
    {std::string_view("\x00\x00\x01\x00", 4), "", "image/x-icon"},
    {std::string_view("\x00\x00\x02\x00", 4), "", "image/x-icon"},
    {"BM", "", "image/bmp"},
    {"GIF87a", "", "image/gif"},
    {"GIF89a", "", "image/gif"},
    {std::string_view("RIFF\x00\x00\x00\x00WEBPVP", 14),
     std::string_view("\xFF\xFF\xFF\xFF\x00\x00\x00\x00\xFF\xFF\xFF\xFF\xFF\xFF", 14),
     "image/webp"},
    {"\x89PNG\r\n\x1A\n", "", "image/png"},
    {"\xFF\xD8\xFF", "", "image/jpeg"},
    // Audio and video.
    {std::string_view("FORM\x00\x00\x00\x00"
                      "AIFF",
                      12),
     std::string_view("\xFF\xFF\xFF\xFF\x00\x00\x00\x00\xFF\xFF\xFF\xFF", 12), "audio/aiff"},
    {"ID3", "", "audio/mpeg"},
    {std::string_view("OggS\x00", 5), "", "application/ogg"},
    {std::string_view("MThd\x00\x00\x00\x06", 8), "", "audio/midi"},
    {std::string_view("RIFF\x00\x00\x00\x00"
                      "AVI ",
                      12),
     std::string_view("\xFF\xFF\xFF\xFF\x00\x00\x00\x00\xFF\xFF\xFF\xFF", 12), "video/avi"},
    {std::string_view("RIFF\x00\x00\x00\x00WAVE", 12),
     std::string_view("\xFF\xFF\xFF\xFF\x00\x00\x00\x00\xFF\xFF\xFF\xFF", 12), "audio/wave"},
    // Fonts.
    {std::string_view("\x00\x01\x00\x00", 4), "", "font/ttf"},
    {"OTTO", "", "font/otf"},
    {"ttcf", "", "font/collection"},
    {"wOFF", "", "font/woff"},
    {"wOF2", "", "font/woff2"},
    // Archives.
    {"\x1F\x8B\x08", "", "application/x-gzip"},
    {"PK\x03\x04", "", "application/zip"},
    {std::string_view("Rar!\x1A\x07\x00", 7), "", "application/x-rar-compressed"},
};

#undef HTML_TAG

// Tab, line feed, form feed, carriage return and space: the bytes skip_space may pass over.
bool is_space(std::uint8_t b) {
  return b == 0x09 || b == 0x0A || b == 0x0C || b == 0x0D || b == 0x20;
}

// Example: "<HTML" against "  <html>": start becomes 2, each letter masked with 0xDF equals the
// upper-case pattern, and the byte at 2 + 5 = 7 is '>', so it matches. "<htmlx" fails on the
// terminator.
bool matches(const Pattern& p, Bytes input) {
  std::size_t start = 0;
  if (p.skip_space) {
    while (start < input.size() && is_space(input[start])) ++start;
  }
  // start never exceeds input.size(), so the subtraction cannot wrap; all-space input leaves 0
  // bytes and fails here.
  if (input.size() - start < p.bytes.size()) return false;
  for (std::size_t i = 0; i < p.bytes.size(); ++i) {
    // The mask is applied to the input byte only, so pattern bytes must already be in masked form,
    // hence the upper-case HTML patterns.
    const auto mask = p.mask.empty() ? 0xFF : static_cast<std::uint8_t>(p.mask[i]);
    if ((input[start + i] & mask) != static_cast<std::uint8_t>(p.bytes[i])) return false;
  }
  if (p.terminated) {
    const std::size_t next = start + p.bytes.size();
    // The terminator must lie inside the header: a tag ending exactly at the last byte does not
    // match.
    return next < input.size() && (input[next] == 0x20 || input[next] == 0x3E);
  }
  return true;
}

// Big-endian read of four bytes; callers keep at + 3 inside b.
std::uint32_t be32(Bytes b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
         (std::uint32_t{b[at + 2]} << 8) | std::uint32_t{b[at + 3]};
}

// The MP4 signature: an ftyp box whose major or a compatible brand starts with "mp4".
bool is_mp4(Bytes b) {
  if (b.size() < 12) return false;
  const std::uint32_t box_size = be32(b, 0);
  // The box must fit in the header, be a multiple of 4 and hold at least the 12 bytes read below.
  if (b.size() < box_size || box_size % 4 != 0 || box_size < 12) return false;
  if (!(b[4] == 'f' && b[5] == 't' && b[6] == 'y' && b[7] == 'p')) return false;
  const auto mp4_at = [&](std::size_t i) {
    return b[i] == 'm' && b[i + 1] == 'p' && b[i + 2] == '4';
  };
  if (mp4_at(8)) return true;
  // Brands after the major one are read from offset 16 in steps of 4; bytes 12 to 15 are never
  // checked. For box_size 24, offsets 16 and 20 are tried.
  for (std::size_t i = 16; i + 3 <= box_size; i += 4) {
    if (mp4_at(i)) return true;
  }
  return false;
}

// 0x00–0x08, 0x0B, 0x0E–0x1A and 0x1C–0x1F count as binary. Tab, LF, FF, CR, 0x1B and every byte
// from 0x20 up count as text.
bool is_binary_byte(std::uint8_t b) {
  return b <= 0x08 || b == 0x0B || (b >= 0x0E && b <= 0x1A) || (b >= 0x1C && b <= 0x1F);
}

}  // namespace

std::string_view sniff_mime_type(std::span<const std::uint8_t> bytes) {
  // Empty input gives an empty header: every pattern needs at least one byte, is_mp4 needs 12, and
  // none_of over nothing is true, so the result is "text/plain".
  const Bytes header = bytes.first(std::min(bytes.size(), kResourceHeaderSize));
  for (const auto& p : kPatterns) {
    if (matches(p, header)) return p.type;
  }
  if (is_mp4(header)) return "video/mp4";
  if (std::none_of(header.begin(), header.end(), is_binary_byte)) return kTextPlain;
  return kOctetStream;
}

}  // namespace corvane::shell
