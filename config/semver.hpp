#pragma once
// Semantic versions (semver 2.0.0): strict parsing, precedence and printing. Build metadata is
// kept for printing but plays no part in precedence.
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "config/error.hpp"

namespace corvane::config {

// One dot-separated pre-release identifier: numeric ones compare as numbers and sort before
// alphanumeric ones, which compare as ASCII text.
using PreReleaseId = std::variant<std::uint64_t, std::string>;

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<PreReleaseId> pre;
  std::vector<std::string> build;

  std::string to_string() const;

  // Precedence: build metadata is ignored, so two versions that differ only in it are equal.
  friend std::strong_ordering operator<=>(const SemVer& a, const SemVer& b);
  friend bool operator==(const SemVer& a, const SemVer& b) { return (a <=> b) == 0; }
};

Result<SemVer> parse_semver(std::string_view text);

}  // namespace corvane::config
