/*
 * Parses, orders and prints semantic versions. parse_semver peels off build metadata after the
 * first '+', then pre-release identifiers after the first '-' in what remains, and finally reads
 * exactly three core numbers. All numbers pass one strict reader that refuses empties, non-digits,
 * leading zeros and values beyond 64 bits. Comparison walks major, minor and patch, then the
 * pre-release lists, and never looks at build metadata.
 */
#include "config/semver.hpp"

#include <algorithm>
#include <charconv>

namespace corvane::config {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// Always yields at least one part. "" gives one empty part and "1..2" gives an empty middle part;
// the callers reject these as empty fields or identifiers.
std::vector<std::string_view> split_dots(std::string_view text) {
  std::vector<std::string_view> parts;
  for (;;) {
    const auto dot = text.find('.');
    parts.push_back(text.substr(0, dot));
    if (dot == std::string_view::npos) return parts;
    text.remove_prefix(dot + 1);
  }
}

// A numeric field: digits only, no leading zero unless it is "0", and it must fit in 64 bits.
Result<std::uint64_t> parse_number(std::string_view digits, std::string_view what) {
  if (digits.empty()) return fail("semantic version: empty " + std::string(what));
  if (!std::all_of(digits.begin(), digits.end(), is_digit)) {
    return fail("semantic version: " + std::string(what) + " is not a number: \"" +
                std::string(digits) + "\"");
  }
  // "0" passes, but "01" and "00" fail.
  if (digits.size() > 1 && digits.front() == '0') {
    return fail("semantic version: leading zero in " + std::string(what) + ": \"" +
                std::string(digits) + "\"");
  }
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The digits were already checked, so an error here can only be result_out_of_range, for values
  // above 2^64 - 1 such as "18446744073709551616".
  if (ec != std::errc() || end != digits.data() + digits.size()) {
    return fail("semantic version: " + std::string(what) + " is too large: \"" +
                std::string(digits) + "\"");
  }
  return value;
}

Result<void> check_identifier(std::string_view id, std::string_view what) {
  if (id.empty()) return fail("semantic version: empty " + std::string(what) + " identifier");
  if (!std::all_of(id.begin(), id.end(), is_identifier_char)) {
    return fail("semantic version: invalid character in " + std::string(what) + " identifier \"" +
                std::string(id) + "\"");
  }
  return {};
}

// Numeric identifiers rank below alphanumeric ones. Two strings compare by bytes through
// std::string::compare, whose int result becomes an ordering by comparing it with 0.
std::strong_ordering compare_id(const PreReleaseId& a, const PreReleaseId& b) {
  const auto* na = std::get_if<std::uint64_t>(&a);
  const auto* nb = std::get_if<std::uint64_t>(&b);
  if (na && nb) return *na <=> *nb;
  if (na) return std::strong_ordering::less;
  if (nb) return std::strong_ordering::greater;
  return std::get<std::string>(a).compare(std::get<std::string>(b)) <=> 0;
}

}  // namespace

Result<SemVer> parse_semver(std::string_view text) {
  SemVer v;
  std::string_view rest = text;

  // The build part is split off first, so a '-' inside it stays build metadata: "1.2.3+b-7" has no
  // pre-release.
  if (const auto plus = rest.find('+'); plus != std::string_view::npos) {
    for (const auto id : split_dots(rest.substr(plus + 1))) {
      if (auto ok = check_identifier(id, "build"); !ok) return std::unexpected(ok.error());
      v.build.emplace_back(id);
    }
    rest = rest.substr(0, plus);
  }
  if (const auto dash = rest.find('-'); dash != std::string_view::npos) {
    for (const auto id : split_dots(rest.substr(dash + 1))) {
      if (auto ok = check_identifier(id, "pre-release"); !ok) return std::unexpected(ok.error());
      // Only all-digit identifiers become numbers, so "01" fails for its leading zero while "0a"
      // is kept as text.
      if (std::all_of(id.begin(), id.end(), is_digit)) {
        auto n = parse_number(id, "pre-release identifier");
        if (!n) return std::unexpected(n.error());
        v.pre.emplace_back(*n);
      } else {
        v.pre.emplace_back(std::string(id));
      }
    }
    rest = rest.substr(0, dash);
  }

  const auto core = split_dots(rest);
  if (core.size() != 3) {
    return fail("semantic version: expected major.minor.patch in \"" + std::string(text) + "\"");
  }
  std::uint64_t* fields[] = {&v.major, &v.minor, &v.patch};
  constexpr std::string_view names[] = {"major version", "minor version", "patch version"};
  for (std::size_t i = 0; i < 3; ++i) {
    auto n = parse_number(core[i], names[i]);
    if (!n) return std::unexpected(n.error());
    *fields[i] = *n;
  }
  return v;
}

std::strong_ordering operator<=>(const SemVer& a, const SemVer& b) {
  if (auto c = a.major <=> b.major; c != 0) return c;
  if (auto c = a.minor <=> b.minor; c != 0) return c;
  if (auto c = a.patch <=> b.patch; c != 0) return c;
  // A version with a pre-release ranks below the same version without one.
  if (a.pre.empty() && b.pre.empty()) return std::strong_ordering::equal;
  if (a.pre.empty()) return std::strong_ordering::greater;
  if (b.pre.empty()) return std::strong_ordering::less;
  // Identifiers are compared pairwise over the shorter list. If all of them match, the longer list
  // ranks higher, so "1.0.0-alpha" < "1.0.0-alpha.1".
  const auto n = std::min(a.pre.size(), b.pre.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (auto c = compare_id(a.pre[i], b.pre[i]); c != 0) return c;
  }
  return a.pre.size() <=> b.pre.size();
}

// Numeric pre-release parts print in decimal. This reproduces the parsed text because leading
// zeros were refused.
std::string SemVer::to_string() const {
  std::string out =
      std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  for (std::size_t i = 0; i < pre.size(); ++i) {
    out += i == 0 ? '-' : '.';
    if (const auto* n = std::get_if<std::uint64_t>(&pre[i])) {
      out += std::to_string(*n);
    } else {
      out += std::get<std::string>(pre[i]);
    }
  }
  for (std::size_t i = 0; i < build.size(); ++i) {
    out += i == 0 ? '+' : '.';
    out += build[i];
  }
  return out;
}

}  // namespace corvane::config
