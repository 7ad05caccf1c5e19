#pragma once
// Glob patterns for window and web view labels: `*`, `?` and bracket classes (`[abc]`, `[a-z]`,
// `[!x]` or `[^x]`), matched against the whole label, case-sensitively, with no special meaning
// for `/` or a leading dot. Compiled once; matching allocates nothing.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/error.hpp"

namespace corvane::capabilities {

class GlobPattern {
 public:
  static Result<GlobPattern> compile(std::string_view pattern);

  bool matches(std::string_view label) const;
  const std::string& source() const { return source_; }

 private:
  struct Range {
    char32_t lo;
    char32_t hi;
  };
  struct Token {
    enum class Kind : std::uint8_t { Literal, Any, Star, Class } kind;
    bool negated = false;
    char32_t literal = 0;
    std::uint32_t first_range = 0;  // into ranges_
    std::uint32_t range_count = 0;
  };

  bool token_matches(const Token& token, char32_t c) const;

  std::string source_;
  bool literal_only_ = true;  // no wildcard: the label must equal the source
  std::vector<Token> tokens_;
  std::vector<Range> ranges_;
};

}  // namespace corvane::capabilities
