#include "capabilities/glob.hpp"

namespace corvane::capabilities {
namespace {

// Decodes one code point at `pos`. Labels are UTF-8; a byte that does not start a valid sequence
// stands for itself, mapped above the Unicode range so it never equals a real character.
char32_t next_code_point(std::string_view s, std::size_t& pos) {
  const auto b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  int extra = 0;
  char32_t cp = 0;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    cp = b0 & 0x07;
  } else {
    ++pos;
    return 0x110000 + b0;
  }
  if (pos + static_cast<std::size_t>(extra) >= s.size()) {
    ++pos;
    return 0x110000 + b0;
  }
  for (int i = 1; i <= extra; ++i) {
    const auto b = static_cast<unsigned char>(s[pos + i]);
    if ((b & 0xC0) != 0x80) {
      ++pos;
      return 0x110000 + b0;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return 0x110000 + b0;
  }
  pos += 1 + extra;
  return cp;
}

}  // namespace

Result<GlobPattern> GlobPattern::compile(std::string_view pattern) {
  GlobPattern glob;
  glob.source_ = std::string(pattern);
  std::size_t pos = 0;
  while (pos < pattern.size()) {
    const char32_t c = next_code_point(pattern, pos);
    if (c == '*') {
      glob.literal_only_ = false;
      // Consecutive stars match what one star matches.
      if (glob.tokens_.empty() || glob.tokens_.back().kind != Token::Kind::Star) {
        glob.tokens_.push_back({Token::Kind::Star});
      }
    } else if (c == '?') {
      glob.literal_only_ = false;
      glob.tokens_.push_back({Token::Kind::Any});
    } else if (c == '[') {
      glob.literal_only_ = false;
      Token token{Token::Kind::Class};
      token.first_range = static_cast<std::uint32_t>(glob.ranges_.size());
      if (pos < pattern.size() && (pattern[pos] == '!' || pattern[pos] == '^')) {
        token.negated = true;
        ++pos;
      }
      bool closed = false;
      bool first = true;
      while (pos < pattern.size()) {
        char32_t lo = next_code_point(pattern, pos);
        // A `]` right after the opening (or its negation) is a member, not the end.
        if (lo == ']' && !first) {
          closed = true;
          break;
        }
        first = false;
        char32_t hi = lo;
        if (pos + 1 < pattern.size() && pattern[pos] == '-' && pattern[pos + 1] != ']') {
          ++pos;
          hi = next_code_point(pattern, pos);
          if (hi < lo) return fail("glob pattern " + glob.source_ + " has a reversed range");
        }
        glob.ranges_.push_back({lo, hi});
      }
      if (!closed) return fail("glob pattern " + glob.source_ + " has an unclosed [");
      token.range_count = static_cast<std::uint32_t>(glob.ranges_.size()) - token.first_range;
      glob.tokens_.push_back(token);
    } else {
      Token token{Token::Kind::Literal};
      token.literal = c;
      glob.tokens_.push_back(token);
    }
  }
  return glob;
}

bool GlobPattern::token_matches(const Token& token, char32_t c) const {
  switch (token.kind) {
    case Token::Kind::Literal:
      return c == token.literal;
    case Token::Kind::Any:
      return true;
    case Token::Kind::Class: {
      bool in = false;
      for (std::uint32_t i = 0; i < token.range_count && !in; ++i) {
        const Range& r = ranges_[token.first_range + i];
        in = c >= r.lo && c <= r.hi;
      }
      return in != token.negated;
    }
    case Token::Kind::Star:
      break;
  }
  return false;
}

// Greedy match that backtracks only to the latest star: linear in the label for each star
// position, so hostile labels cannot make it exponential.
bool GlobPattern::matches(std::string_view label) const {
  if (literal_only_) return label == source_;
  std::size_t t = 0;
  std::size_t pos = 0;
  std::size_t star_token = SIZE_MAX;
  std::size_t star_pos = 0;
  while (true) {
    if (t < tokens_.size() && tokens_[t].kind == Token::Kind::Star) {
      star_token = t++;
      star_pos = pos;
      continue;
    }
    if (pos == label.size()) {
      if (t == tokens_.size()) return true;
    } else if (t < tokens_.size()) {
      std::size_t next = pos;
      const char32_t c = next_code_point(label, next);
      if (token_matches(tokens_[t], c)) {
        ++t;
        pos = next;
        continue;
      }
    }
    // Mismatch: let the latest star swallow one more code point and retry after it.
    if (star_token == SIZE_MAX || star_pos == label.size()) return false;
    next_code_point(label, star_pos);
    pos = star_pos;
    t = star_token + 1;
  }
}

}  // namespace corvane::capabilities
