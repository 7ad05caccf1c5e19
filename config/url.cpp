// A WHATWG URL parser for the addresses this program meets. It runs the standard's state machine
// over bytes: a non-ASCII code point is made of bytes >= 0x80, which are percent-encoded byte by
// byte wherever the standard percent-encodes the code point, so the outcome is the same.
//
// One deliberate gap: domains that need IDNA processing (a non-ASCII code point after
// percent-decoding, or a label starting with "xn--") are refused rather than mapped, since the
// Unicode tables that mapping needs are not worth carrying for the program's own ASCII hosts.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/url.hpp"

namespace corvane {
namespace {

// Returned by the position lookups outside the input. Bytes are read as unsigned char (0 to 255),
// so kEof cannot clash with a real byte.
constexpr int kEof = -1;

bool alpha(int c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool digit(int c) {
  return c >= '0' && c <= '9';
}
bool hex(int c) {
  return digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// Meaningful only after hex() or digit() accepted c. OR-ing 0x20 lower-cases a letter, so 'B' and
// 'b' both give 11.
int hex_value(int c) {
  return digit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
}
// Changes only 'A' to 'Z'; every other byte, non-ASCII ones included, passes through.
char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c;
}

// Percent-encode sets: each encodes C0 controls, DEL and every non-ASCII byte, plus the listed
// characters.
enum class Set { c0, fragment, query, special_query, path, userinfo };
// Indexed by the Set enumerators in order; each entry's index becomes that set's bit in kSetBits.
constexpr std::string_view kSetExtras[] = {
    "", " \"<>`", " \"#<>", " \"#<>'", " \"#<>?`{}", " \"#<>?`{}/:;=@[\\]^|",
};

// One bit per set for each ASCII character, so encoding a byte is a lookup.
constexpr std::array<std::uint8_t, 128> kSetBits = [] {
  std::array<std::uint8_t, 128> bits{};
  // For example, the space is in every entry but the first, so its mask is 0b111110, while each
  // control byte gets all six bits.
  for (std::size_t set = 0; set < std::size(kSetExtras); ++set) {
    for (std::size_t c = 0; c < 0x20; ++c) bits[c] |= 1 << set;
    bits[0x7f] |= 1 << set;
    for (char c : kSetExtras[set]) bits[static_cast<unsigned char>(c)] |= 1 << set;
  }
  return bits;
}();

bool in_set(unsigned char c, Set set) {
  // Non-ASCII bytes are answered before the table is indexed, which keeps the index below 128.
  return c >= 0x80 || (kSetBits[c] >> static_cast<int>(set)) & 1;
}

// An encoded byte becomes '%' and two upper-case hex digits; for example, a space in the path set
// becomes "%20".
void append_encoded(std::string& out, char c, Set set) {
  auto b = static_cast<unsigned char>(c);
  if (!in_set(b, set)) {
    out += c;
    return;
  }
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out += '%';
  out += kDigits[b >> 4];
  out += kDigits[b & 15];
}

struct SpecialScheme {
  std::string_view name;
  int default_port;  // -1: none
};
// A default of -1 matches no parsed port (0 to 65535).
constexpr std::array<SpecialScheme, 6> kSpecialSchemes{{
    {"ftp", 21},
    {"file", -1},
    {"http", 80},
    {"https", 443},
    {"ws", 80},
    {"wss", 443},
}};

const SpecialScheme* find_special(std::string_view scheme) {
  for (const auto& s : kSpecialSchemes)
    if (s.name == scheme) return &s;
  return nullptr;
}

// ---- Hosts ----------------------------------------------------------------------------------

bool forbidden_host(unsigned char c) {
  // The byte 0 is tested on its own because a string_view built from a literal stops at the first
  // NUL.
  return c == 0 || std::string_view("\t\n\r #/:<>?@[\\]^|").find(static_cast<char>(c)) !=
                       std::string_view::npos;
}
bool forbidden_domain(unsigned char c) {
  // Domains also refuse control bytes, DEL and '%'. By this point a '%' can only be one that was
  // not decoded.
  return forbidden_host(c) || c < 0x20 || c == '%' || c == 0x7f;
}

// 2^40 exceeds every range check in parse_ipv4 (the largest is 2^32), so a saturated part always
// fails there.
constexpr std::uint64_t kTooBig = std::uint64_t{1} << 40;  // beyond any IPv4 part

// An IPv4 part in decimal, 0x-hex or 0-octal; saturates at kTooBig so long inputs stay linear.
Result<std::uint64_t> ipv4_number(std::string_view s) {
  // A "0x" or "0X" prefix selects hex, and a leading '0' with more after it selects octal. "0x"
  // alone leaves no digits and reads as 0, while "08" fails as octal.
  if (s.empty()) return fail("empty IPv4 part");
  int radix = 10;
  if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    radix = 16;
    s.remove_prefix(2);
  } else if (s.size() >= 2 && s[0] == '0') {
    radix = 8;
    s.remove_prefix(1);
  }
  std::uint64_t value = 0;
  for (char c : s) {
    bool ok = radix == 16 ? hex(c) : radix == 10 ? digit(c) : (c >= '0' && c <= '7');
    if (!ok) return fail("invalid IPv4 part");
    // The min stops overflow: once value reaches kTooBig it stays there, since value * radix is at
    // most about 2^44.
    value = std::min(value * radix + hex_value(c), kTooBig);
  }
  return value;
}

// A trailing dot gives a final empty part: "a." splits into "a" and "".
std::vector<std::string_view> split_dots(std::string_view s) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    std::size_t dot = s.find('.', start);
    parts.push_back(s.substr(start, dot == s.npos ? s.npos : dot - start));
    if (dot == s.npos) return parts;
    start = dot + 1;
  }
}

// One final dot is ignored, so "1.2.3.4." counts, while "." leaves only an empty label and gives
// false. A last label of decimal digits, or "0x" plus hex digits (bare "0x" included), makes the
// host an IPv4 candidate, as in "example.0x1f".
bool ends_in_number(std::string_view domain) {
  auto parts = split_dots(domain);
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  std::string_view last = parts.back();
  if (!last.empty() && last.find_first_not_of("0123456789") == last.npos) return true;
  return last.size() >= 2 && last[0] == '0' && (last[1] == 'x' || last[1] == 'X') &&
         last.find_first_not_of("0123456789abcdefABCDEF", 2) == last.npos;
}

Result<std::string> parse_ipv4(std::string_view input) {
  auto parts = split_dots(input);
  // Only one trailing dot is forgiven; in "1.2.3.4.." the remaining empty part fails in
  // ipv4_number.
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return fail("IPv4 address has more than four parts");
  std::vector<std::uint64_t> numbers;
  for (auto part : parts) {
    auto n = ipv4_number(part);
    if (!n) return fail("invalid IPv4 address");
    numbers.push_back(*n);
  }
  // Every part but the last names a single byte.
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
    if (numbers[i] > 255) return fail("IPv4 part out of range");
  // The last part fills the bytes the others left. With two parts it must be below 2^24; with one
  // part, below 2^32.
  if (numbers.back() >= (std::uint64_t{1} << (8 * (5 - numbers.size()))))
    return fail("IPv4 address out of range");
  std::uint64_t address = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += std::to_string((address >> shift) & 255);
    if (shift) out += '.';
  }
  return out;
}

// Pieces fill a from the left. compress remembers the piece index where "::" stood, and the pieces
// written after it move to the end once their count is known.
Result<std::string> parse_ipv6(std::string_view in) {
  std::array<std::uint16_t, 8> a{};
  int piece = 0, compress = -1;
  std::size_t p = 0;
  auto at = [&](std::size_t i) { return i < in.size() ? static_cast<unsigned char>(in[i]) : kEof; };
  // A leading "::" consumes both colons. Here and at a later "::", piece is incremented before
  // compress is recorded. This leaves one zero piece behind, so "::" always stands for at least
  // one zero group.
  if (at(p) == ':') {
    if (at(p + 1) != ':') return fail("IPv6 address starts with a single ':'");
    p += 2;
    compress = ++piece;
  }
  while (at(p) != kEof) {
    if (piece == 8) return fail("IPv6 address has too many pieces");
    if (at(p) == ':') {
      if (compress != -1) return fail("IPv6 address has more than one '::'");
      ++p;
      compress = ++piece;
      continue;
    }
    unsigned value = 0, length = 0;
    // At most four hex digits are read; a fifth leaves p on a digit, which then fails as an
    // invalid character.
    while (length < 4 && hex(at(p))) {
      value = value * 16 + hex_value(at(p));
      ++p;
      ++length;
    }
    // A '.' means the digits just read began an embedded IPv4 address, so p is rewound to reread
    // them as decimal. The address fills two pieces, hence piece may be at most 6.
    if (at(p) == '.') {
      if (length == 0) return fail("invalid IPv4 part in IPv6 address");
      p -= length;
      if (piece > 6) return fail("IPv4 part in IPv6 address comes too late");
      int seen = 0;
      while (at(p) != kEof) {
        if (seen > 0) {
          if (at(p) != '.' || seen >= 4) return fail("invalid IPv4 part in IPv6 address");
          ++p;
        }
        if (!digit(at(p))) return fail("invalid IPv4 part in IPv6 address");
        int v = -1;
        while (digit(at(p))) {
          // A part that began with 0 and has another digit is refused, so "01" fails while "0"
          // passes.
          if (v == 0) return fail("leading zero in IPv4 part of IPv6 address");
          v = (v < 0 ? 0 : v * 10) + (at(p) - '0');
          if (v > 255) return fail("IPv4 part of IPv6 address out of range");
          ++p;
        }
        // Each octet shifts into the current piece; the piece is complete after the second and
        // fourth octets.
        a[piece] = static_cast<std::uint16_t>(a[piece] * 0x100 + v);
        if (++seen == 2 || seen == 4) ++piece;
      }
      if (seen != 4) return fail("IPv4 part of IPv6 address too short");
      break;
    }
    if (at(p) == ':') {
      // A ':' that ends a piece is consumed here and must not be the last character, so "1:2:"
      // fails.
      if (at(++p) == kEof) return fail("IPv6 address ends with ':'");
    } else if (at(p) != kEof) {
      return fail("invalid character in IPv6 address");
    }
    a[piece++] = static_cast<std::uint16_t>(value);
  }
  // The pieces written after compress are swapped to the end of a. For "1::2", a holds 1, 0, 2
  // with compress 2 and piece 3, and the 2 moves to a[7]. Without "::", all eight pieces must have
  // been given.
  if (compress != -1) {
    int swaps = piece - compress;
    for (piece = 7; piece != 0 && swaps > 0; --piece, --swaps)
      std::swap(a[piece], a[compress + swaps - 1]);
  } else if (piece != 8) {
    return fail("IPv6 address too short");
  }
  // The first longest run of two or more zero pieces is written as "::".
  int best = -1, best_len = 1;
  // best_len starts at 1, so a lone zero piece is never compressed. The strict > keeps the first
  // of equal runs: pieces 1,0,0,0,1,0,0,0 print as "[1::1:0:0:0]".
  for (int i = 0; i < 8;) {
    int j = i;
    while (j < 8 && a[j] == 0) ++j;
    if (j - i > best_len) best = i, best_len = j - i;
    i = j == i ? i + 1 : j;
  }
  std::string out = "[";
  static constexpr char kDigits[] = "0123456789abcdef";
  for (int i = 0; i < 8; ++i) {
    // The run prints ":" after the previous piece's separator, or "::" at the start. Jumping to
    // the run's end also skips the trailing ':' when the run reaches piece 7, giving for example
    // "[1::]" or "[::]".
    if (i == best) {
      out += i == 0 ? "::" : ":";
      i += best_len - 1;
      continue;
    }
    bool leading = true;
    for (int shift = 12; shift >= 0; shift -= 4) {
      int d = (a[i] >> shift) & 15;
      // Leading zero digits are skipped, but the last digit always prints, so a zero piece shows
      // as "0".
      if (leading && d == 0 && shift) continue;
      leading = false;
      out += kDigits[d];
    }
    if (i != 7) out += ':';
  }
  return out + "]";
}

Result<std::string> parse_host(std::string_view input, bool special) {
  // Bracketed input is IPv6 whatever the scheme; the brackets are stripped here and added back by
  // parse_ipv6.
  if (!input.empty() && input[0] == '[') {
    if (input.back() != ']' || input.size() < 2) return fail("unclosed IPv6 address");
    return parse_ipv6(input.substr(1, input.size() - 2));
  }
  // An opaque host keeps its case. After the forbidden host characters are refused, only controls,
  // DEL and non-ASCII bytes are encoded.
  if (!special) {  // opaque host
    std::string out;
    for (char c : input) {
      if (forbidden_host(static_cast<unsigned char>(c))) return fail("forbidden host code point");
      append_encoded(out, c, Set::c0);
    }
    return out;
  }
  std::string domain;
  for (std::size_t i = 0; i < input.size(); ++i) {
    char c = input[i];
    // A '%' with two hex digits is decoded before the checks, so "%41" becomes 'a' after
    // lower-casing. A '%' without them stays and is refused by forbidden_domain.
    if (c == '%' && i + 2 < input.size() && hex(input[i + 1]) && hex(input[i + 2])) {
      c = static_cast<char>(hex_value(input[i + 1]) * 16 + hex_value(input[i + 2]));
      i += 2;
    }
    // Any non-ASCII byte, raw or percent-decoded, is refused instead of being mapped.
    if (static_cast<unsigned char>(c) >= 0x80) return fail("domain needs IDNA processing");
    domain += lower(c);
  }
  for (auto label : split_dots(domain))
    if (label.starts_with("xn--")) return fail("domain needs IDNA processing");
  for (char c : domain)
    if (forbidden_domain(static_cast<unsigned char>(c))) return fail("forbidden domain code point");
  // A host whose last label looks numeric must parse fully as IPv4, so "example.123" fails rather
  // than staying a domain.
  if (ends_in_number(domain)) return parse_ipv4(domain);
  return domain;
}

// ---- The state machine ----------------------------------------------------------------------

bool drive_letter(std::string_view s) {
  return s.size() == 2 && alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}
bool normalized_drive_letter(std::string_view s) {
  return drive_letter(s) && s[1] == ':';
}
// A drive letter counts only when followed by nothing or by '/', '\\', '?' or '#': "c:/x"
// qualifies, "c:x" does not.
bool starts_with_drive_letter(std::string_view s) {
  return s.size() >= 2 && drive_letter(s.substr(0, 2)) &&
         (s.size() == 2 || std::string_view("/\\?#").find(s[2]) != std::string_view::npos);
}

// Dot segments match their percent-encoded spellings too. double_dot lower-cases, so "%2E" and
// "%2e" are alike, and it turns down inputs longer than six bytes before any copy.
bool single_dot(std::string_view s) {
  return s == "." || s == "%2e" || s == "%2E";
}
bool double_dot(std::string_view s) {
  if (s.size() < 2 || s.size() > 6) return false;
  std::string l;
  for (char c : s) l += lower(c);
  return l == ".." || l == ".%2e" || l == "%2e." || l == "%2e%2e";
}

// A URL during parsing: the path as segments, so ".." pops in constant time.
struct Record {
  std::string scheme, username, password;
  std::optional<std::string> host;
  std::optional<std::uint16_t> port;
  std::vector<std::string> path;
  std::string opaque;  // the path when opaque_path
  bool opaque_path = false;
  std::optional<std::string> query, fragment;

  // record_of fills this from Url::special rather than through set_scheme; both consult the same
  // special-scheme table.
  bool is_special = false;  // follows scheme, which set_scheme keeps in step

  bool special() const { return is_special; }
  void set_scheme(std::string s) {
    scheme = std::move(s);
    is_special = find_special(scheme) != nullptr;
  }
  // A file path holding only a normalized drive letter is kept, so ".." cannot climb above "C:".
  void shorten() {
    if (scheme == "file" && path.size() == 1 && normalized_drive_letter(path[0])) return;
    if (!path.empty()) path.pop_back();
  }
};

Record record_of(const Url& u) {
  // Positional initialisation in Record's field order; the two empty braces are path and opaque,
  // which are filled below.
  Record r{u.scheme, u.username, u.password,    u.host,  u.port,
           {},       {},         u.opaque_path, u.query, u.fragment};
  r.is_special = u.special();
  if (u.opaque_path) {
    r.opaque = u.path;
  } else if (!u.path.empty()) {
    // Relies on the path starting with '/', as url_of writes it. "/a/b" gives segments "a" and
    // "b", "/" gives one empty segment, and an empty path gives none.
    for (std::size_t start = 1;;) {
      std::size_t slash = u.path.find('/', start);
      r.path.emplace_back(u.path.substr(start, slash == u.path.npos ? u.path.npos : slash - start));
      if (slash == u.path.npos) break;
      start = slash + 1;
    }
  }
  return r;
}

Url url_of(Record&& r) {
  std::string path;
  if (r.opaque_path) {
    path = std::move(r.opaque);
  } else {
    // Each segment is written after a '/', so the segments "a" and "" give "/a/".
    for (const auto& segment : r.path) path += '/' + segment;
  }
  return Url{
      std::move(r.scheme), std::move(r.username), std::move(r.password), std::move(r.host), r.port,
      std::move(path),     std::move(r.query),    std::move(r.fragment), r.opaque_path};
}

enum class State {
  scheme_start,
  scheme,
  no_scheme,
  special_relative_or_authority,
  path_or_authority,
  relative,
  relative_slash,
  special_authority_slashes,
  special_authority_ignore_slashes,
  authority,
  host,
  port,
  file,
  file_slash,
  file_host,
  path_start,
  path,
  opaque_path,
  query,
  fragment,
};

// p is the index of the byte each state sees. A state that does --p hands the same byte to its
// next state, and p = -1 restarts the scan. Positions outside the input read as kEof, and every
// scan ends with at least one pass at kEof.
Result<Url> run(const std::string& in, const Url* base_url) {
  std::optional<Record> base;
  if (base_url) base = record_of(*base_url);
  Record url;
  State state = State::scheme_start;
  std::string buffer;
  bool at_sign_seen = false, inside_brackets = false, password_token_seen = false;
  const auto n = static_cast<std::ptrdiff_t>(in.size());
  auto at = [&](std::ptrdiff_t i) {
    return i >= 0 && i < n ? static_cast<unsigned char>(in[i]) : kEof;
  };
  auto rest = [&](std::ptrdiff_t i) {
    return i < n ? std::string_view(in).substr(i) : std::string_view();
  };
  // A backslash counts as a slash only for special schemes, judged by the scheme url holds at the
  // moment of the call.
  auto slash = [&](int c) { return c == '/' || (url.special() && c == '\\'); };

  for (std::ptrdiff_t p = 0;; ++p) {
    const int c = at(p);
    switch (state) {
      case State::scheme_start:
        if (alpha(c)) {
          buffer += lower(static_cast<char>(c));
          state = State::scheme;
        } else {
          state = State::no_scheme;
          // With no leading letter, the whole input is handled as a reference relative to the
          // base.
          --p;
        }
        break;

      case State::scheme:
        if (alpha(c) || digit(c) || c == '+' || c == '-' || c == '.') {
          buffer += lower(static_cast<char>(c));
        } else if (c == ':') {
          url.set_scheme(std::move(buffer));
          buffer.clear();
          if (url.scheme == "file") {
            state = State::file;
          } else if (url.special() && base && base->scheme == url.scheme) {
            state = State::special_relative_or_authority;
          } else if (url.special()) {
            state = State::special_authority_slashes;
          } else if (at(p + 1) == '/') {
            state = State::path_or_authority;
            // Skips the first '/', so path_or_authority sees the second one.
            ++p;
          } else {
            url.opaque_path = true;
            state = State::opaque_path;
          }
        } else {
          buffer.clear();
          state = State::no_scheme;
          // The text so far was not a scheme, so the scan restarts at index 0 in no_scheme; the
          // loop's ++p turns -1 into 0.
          p = -1;
        }
        break;

      case State::no_scheme:
        // A base with an opaque path can take only a fragment-only reference such as "#x".
        if (!base || (base->opaque_path && c != '#')) return fail("relative URL without a base");
        if (base->opaque_path) {
          url.set_scheme(base->scheme);
          url.opaque = base->opaque;
          url.opaque_path = true;
          url.query = base->query;
          url.fragment = "";
          state = State::fragment;
        } else {
          state = base->scheme == "file" ? State::file : State::relative;
          --p;
        }
        break;

      case State::special_relative_or_authority:
        if (c == '/' && at(p + 1) == '/') {
          state = State::special_authority_ignore_slashes;
          ++p;
        } else {
          state = State::relative;
          --p;
        }
        break;

      case State::path_or_authority:
        state = c == '/' ? State::authority : State::path;
        if (c != '/') --p;
        break;

      case State::relative:
        // Setting the scheme first makes slash() below treat '\\' by the base's scheme.
        url.set_scheme(base->scheme);
        if (slash(c)) {
          state = State::relative_slash;
        } else {
          url.username = base->username;
          url.password = base->password;
          url.host = base->host;
          url.port = base->port;
          // Copies the base's path and query. A reference with more than a query or fragment drops
          // that query and the base's last segment, so base "/a/b" with "c" gives "/a/c".
          url.path = base->path;
          url.query = base->query;
          if (c == '?') {
            url.query = "";
            state = State::query;
          } else if (c == '#') {
            url.fragment = "";
            state = State::fragment;
          } else if (c != kEof) {
            url.query.reset();
            url.shorten();
            state = State::path;
            --p;
          }
        }
        break;

      case State::relative_slash:
        if (url.special() && slash(c)) {
          state = State::special_authority_ignore_slashes;
        } else if (c == '/') {
          state = State::authority;
        } else {
          url.username = base->username;
          url.password = base->password;
          url.host = base->host;
          url.port = base->port;
          state = State::path;
          --p;
        }
        break;

      case State::special_authority_slashes:
        state = State::special_authority_ignore_slashes;
        // Missing slashes are tolerated: "http:host" still reaches the authority, because --p
        // hands 'h' on.
        if (c == '/' && at(p + 1) == '/')
          ++p;
        else
          --p;
        break;

      case State::special_authority_ignore_slashes:
        if (c != '/' && c != '\\') {
          state = State::authority;
          --p;
        }
        break;

      case State::authority:
        if (c == '@') {
          // Every '@' but the last belongs to the credentials, so earlier ones are put back as
          // "%40": "a@b@host" gives the username "a%40b".
          if (at_sign_seen) buffer = "%40" + buffer;
          at_sign_seen = true;
          for (char b : buffer) {
            // Only the first ':' across all '@' sections splits user from password; later colons
            // are encoded into the password.
            if (b == ':' && !password_token_seen) {
              password_token_seen = true;
              continue;
            }
            append_encoded(password_token_seen ? url.password : url.username, b, Set::userinfo);
          }
          buffer.clear();
        } else if (c == kEof || slash(c) || c == '?' || c == '#') {
          if (at_sign_seen && buffer.empty()) return fail("credentials without a host");
          // The host text was collected in buffer. p moves back so that, after the loop's ++p, the
          // host state rescans it from its first byte.
          p -= static_cast<std::ptrdiff_t>(buffer.size()) + 1;
          buffer.clear();
          state = State::host;
        } else {
          buffer += static_cast<char>(c);
        }
        break;

      case State::host:
        // A ':' inside brackets belongs to an IPv6 address, not to a port.
        if (c == ':' && !inside_brackets) {
          if (buffer.empty()) return fail("missing host");
          auto host = parse_host(buffer, url.special());
          if (!host) return std::unexpected(host.error());
          url.host = std::move(*host);
          buffer.clear();
          state = State::port;
        } else if (c == kEof || slash(c) || c == '?' || c == '#') {
          --p;
          if (url.special() && buffer.empty()) return fail("missing host");
          auto host = parse_host(buffer, url.special());
          if (!host) return std::unexpected(host.error());
          url.host = std::move(*host);
          buffer.clear();
          state = State::path_start;
        } else {
          if (c == '[') inside_brackets = true;
          if (c == ']') inside_brackets = false;
          buffer += static_cast<char>(c);
        }
        break;

      case State::port:
        if (digit(c)) {
          buffer += static_cast<char>(c);
        } else if (c == kEof || slash(c) || c == '?' || c == '#') {
          if (!buffer.empty()) {
            unsigned long port = 0;
            for (char d : buffer) {
              port = port * 10 + (d - '0');
              if (port > 65535) return fail("port out of range");
            }
            const auto* special = find_special(url.scheme);
            if (special && special->default_port == static_cast<int>(port))
              url.port.reset();
            else
              url.port = static_cast<std::uint16_t>(port);
            buffer.clear();
          }
          state = State::path_start;
          --p;
        } else {
          return fail("invalid port");
        }
        break;

      case State::file:
        url.set_scheme("file");
        // File URLs always have a host, empty unless a later state sets one.
        url.host = "";
        if (c == '/' || c == '\\') {
          state = State::file_slash;
        } else if (base && base->scheme == "file") {
          url.host = base->host;
          url.path = base->path;
          url.query = base->query;
          if (c == '?') {
            url.query = "";
            state = State::query;
          } else if (c == '#') {
            url.fragment = "";
            state = State::fragment;
          } else if (c != kEof) {
            url.query.reset();
            // A reference starting with a drive letter replaces the base path instead of resolving
            // against it.
            if (!starts_with_drive_letter(rest(p)))
              url.shorten();
            else
              url.path.clear();
            state = State::path;
            --p;
          }
        } else {
          state = State::path;
          --p;
        }
        break;

      case State::file_slash:
        if (c == '/' || c == '\\') {
          state = State::file_host;
        } else {
          if (base && base->scheme == "file") {
            url.host = base->host;
            // A reference such as "/x" against a base under a drive letter keeps that drive letter
            // as its first segment.
            if (!starts_with_drive_letter(rest(p)) && !base->path.empty() &&
                normalized_drive_letter(base->path[0]))
              url.path.push_back(base->path[0]);
          }
          state = State::path;
          --p;
        }
        break;

      case State::file_host:
        if (c == kEof || c == '/' || c == '\\' || c == '?' || c == '#') {
          --p;
          if (drive_letter(buffer)) {
            state = State::path;  // the buffer is the path's first segment
          } else if (buffer.empty()) {
            url.host = "";
            state = State::path_start;
          } else {
            auto host = parse_host(buffer, true);
            if (!host) return std::unexpected(host.error());
            // The host "localhost" is written as the empty host.
            url.host = *host == "localhost" ? "" : std::move(*host);
            buffer.clear();
            state = State::path_start;
          }
        } else {
          buffer += static_cast<char>(c);
        }
        break;

      case State::path_start:
        if (url.special()) {
          state = State::path;
          // For special URLs the leading slash is consumed here; any other byte is handed to the
          // path state.
          if (!slash(c)) --p;
        } else if (c == '?') {
          url.query = "";
          state = State::query;
        } else if (c == '#') {
          url.fragment = "";
          state = State::fragment;
        } else if (c != kEof) {
          state = State::path;
          if (c != '/') --p;
        }
        break;

      case State::path:
        if (c == kEof || slash(c) || c == '?' || c == '#') {
          // A ".." or "." that ends the path leaves an empty last segment, so "/a/b/.." and "/a/."
          // both become "/a/".
          if (double_dot(buffer)) {
            url.shorten();
            if (!slash(c)) url.path.emplace_back();
          } else if (single_dot(buffer)) {
            if (!slash(c)) url.path.emplace_back();
          } else {
            // A first segment such as "C|" in a file URL is normalized to "C:".
            if (url.scheme == "file" && url.path.empty() && drive_letter(buffer)) buffer[1] = ':';
            url.path.push_back(std::move(buffer));
          }
          buffer.clear();
          if (c == '?') {
            url.query = "";
            state = State::query;
          } else if (c == '#') {
            url.fragment = "";
            state = State::fragment;
          }
        } else {
          append_encoded(buffer, static_cast<char>(c), Set::path);
        }
        break;

      case State::opaque_path:
        if (c == '?') {
          url.query = "";
          state = State::query;
        } else if (c == '#') {
          url.fragment = "";
          state = State::fragment;
        } else if (c != kEof) {
          // Opaque paths encode only controls, DEL and non-ASCII bytes.
          append_encoded(url.opaque, static_cast<char>(c), Set::c0);
        }
        break;

      case State::query:
        if (c == '#') {
          url.fragment = "";
          state = State::fragment;
        } else if (c != kEof) {
          // Special URLs also encode the apostrophe in queries.
          append_encoded(*url.query, static_cast<char>(c),
                         url.special() ? Set::special_query : Set::query);
        }
        break;

      case State::fragment:
        if (c != kEof) append_encoded(*url.fragment, static_cast<char>(c), Set::fragment);
        break;
    }
    // States that stepped back at the end of input run again on kEof; the loop ends only after a
    // pass with p at or past the end.
    if (p >= n) break;  // the run consumed the end of input
  }
  return url_of(std::move(url));
}

}  // namespace

bool Url::special() const {
  // Computed from scheme on each call, using the same special-scheme table as the parser.
  return find_special(scheme) != nullptr;
}

std::string Url::href() const {
  std::string out = scheme + ':';
  // A host, even an empty one, is written after "//". Credentials appear only when one of them is
  // non-empty.
  if (host) {
    out += "//";
    if (!username.empty() || !password.empty()) {
      out += username;
      if (!password.empty()) out += ':' + password;
      out += '@';
    }
    out += *host;
    if (port) out += ':' + std::to_string(*port);
  } else if (!opaque_path && path.starts_with("//")) {
    out += "/.";  // keeps the path from being read back as a host
  }
  out += path;
  if (query) out += '?' + *query;
  if (fragment) out += '#' + *fragment;
  return out;
}

Result<Url> parse_url(std::string_view input, const Url* base) {
  auto is_c0_or_space = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!input.empty() && is_c0_or_space(input.front())) input.remove_prefix(1);
  while (!input.empty() && is_c0_or_space(input.back())) input.remove_suffix(1);
  std::string cleaned;
  cleaned.reserve(input.size());
  for (char c : input)
    if (c != '\t' && c != '\n' && c != '\r') cleaned += c;
  return run(cleaned, base);
}

}  // namespace corvane
