#pragma once
// Content-type recognition from a resource's first bytes, after the WHATWG MIME Sniffing rules
// for identifying an unknown type (with scriptable types allowed): HTML, XML, PDF, PostScript,
// text byte-order marks, images, audio and video, fonts and archives, then text versus binary.
#include <cstdint>
#include <span>
#include <string_view>

namespace corvane::shell {

inline constexpr std::string_view kTextPlain = "text/plain";
inline constexpr std::string_view kOctetStream = "application/octet-stream";

// The recognised type; "text/plain" for bytes with no binary data bytes, else
// "application/octet-stream". Only the first 1445 bytes are looked at.
std::string_view sniff_mime_type(std::span<const std::uint8_t> bytes);

}  // namespace corvane::shell
