#include "capabilities/url_pattern.hpp"

#include <algorithm>
#include <charconv>
#include <optional>

namespace corvane::capabilities {
namespace {

using Part = UrlPattern::Part;
using Component = UrlPattern::Component;

// --- Tokens -------------------------------------------------------------------------------

enum class Tok : std::uint8_t {
  Open,
  Close,
  Regexp,
  Name,
  Char,
  EscapedChar,
  // Covers `+` and `?`; `*` gets its own kind because it can also be a full wildcard.
  OtherModifier,
  Asterisk,
  End,
  // Produced only by lenient tokenizing.
  InvalidChar
};

struct Token {
  Tok type;
  std::size_t index;  // where the token starts in the input
  // For a name, the text after the colon; for a regular expression, the text between the outer
  // parentheses; for an escaped character, the character without its backslash.
  std::string value;
};

// ASCII only: ":id1" gives a name token "id1", while ":1" has no name and counts as malformed.
bool is_name_char(char c, bool first) {
  const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
  return first ? alpha : alpha || (c >= '0' && c <= '9');
}

bool is_ascii(char c) {
  return static_cast<unsigned char>(c) < 0x80;
}

// Strict tokenizing fails on a malformed name, escape or regular expression; lenient tokenizing
// (used for the constructor string) turns the offending character into an invalid-char token.
Result<std::vector<Token>> tokenize(std::string_view in, bool strict) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  // In lenient mode this records the single character at value_pos as an invalid-char token and
  // sets i to next, so callers `continue` without advancing i themselves.
  auto error = [&](std::size_t value_pos, std::size_t next) -> Result<void> {
    if (strict) return fail("invalid URL pattern near position " + std::to_string(value_pos));
    tokens.push_back({Tok::InvalidChar, value_pos, std::string(1, in[value_pos])});
    i = next;
    return {};
  };
  while (i < in.size()) {
    const char c = in[i];
    const std::size_t start = i;
    if (c == '*') {
      tokens.push_back({Tok::Asterisk, start, "*"});
      ++i;
    } else if (c == '+' || c == '?') {
      tokens.push_back({Tok::OtherModifier, start, std::string(1, c)});
      ++i;
    } else if (c == '\\') {
      // A backslash at the very end has nothing to escape.
      if (i + 1 == in.size()) {
        if (auto r = error(i, i + 1); !r) return std::unexpected(r.error());
        continue;
      }
      tokens.push_back({Tok::EscapedChar, start, std::string(1, in[i + 1])});
      i += 2;
    } else if (c == '{') {
      tokens.push_back({Tok::Open, start, "{"});
      ++i;
    } else if (c == '}') {
      tokens.push_back({Tok::Close, start, "}"});
      ++i;
    } else if (c == ':') {
      std::size_t p = i + 1;
      while (p < in.size() && is_name_char(in[p], p == i + 1)) ++p;
      if (p == i + 1) {
        if (auto r = error(i, i + 1); !r) return std::unexpected(r.error());
        continue;
      }
      tokens.push_back({Tok::Name, start, std::string(in.substr(i + 1, p - i - 1))});
      i = p;
    } else if (c == '(') {
      // Scans to the matching `)`, counting depth. The body must be ASCII and must not begin with
      // `?`, and any nested `(` must open a `(?` group, so "(a(b))" is malformed.
      int depth = 1;
      std::size_t p = i + 1;
      bool bad = false;
      while (p < in.size()) {
        const char r = in[p];
        if (!is_ascii(r) || (p == i + 1 && r == '?')) {
          bad = true;
          break;
        }
        if (r == '\\') {
          if (p + 1 == in.size() || !is_ascii(in[p + 1])) {
            bad = true;
            break;
          }
          p += 2;
          continue;
        }
        if (r == ')') {
          if (--depth == 0) {
            ++p;
            break;
          }
        } else if (r == '(') {
          ++depth;
          if (p + 1 == in.size() || in[p + 1] != '?') {
            bad = true;
            break;
          }
        }
        ++p;
      }
      // Once the closing parenthesis is consumed, p - i - 2 is the body length, so "()" fails; the
      // earlier tests short-circuit before it when the scan stopped early.
      if (bad || depth != 0 || p - i - 2 == 0) {
        if (auto r = error(i, i + 1); !r) return std::unexpected(r.error());
        continue;
      }
      tokens.push_back({Tok::Regexp, start, std::string(in.substr(i + 1, p - i - 2))});
      i = p;
    } else {
      tokens.push_back({Tok::Char, start, std::string(1, c)});
      ++i;
    }
  }
  // The end token carries the input length so a component's text slice can end there.
  tokens.push_back({Tok::End, in.size(), ""});
  return tokens;
}

// --- Canonicalizing fixed text, per component ------------------------------------------------

using Encoder = Result<std::string> (*)(std::string_view);

// Every byte outside printable ASCII, and every byte in `extra`, becomes %XX with uppercase hex,
// one escape per UTF-8 byte: "é" becomes "%C3%A9". An existing `%` is kept as written.
std::string percent_encode(std::string_view s, std::string_view extra) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c > 0x7E || extra.find(ch) != std::string_view::npos) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

constexpr std::string_view kQuerySet = " \"#<>";
constexpr std::string_view kSpecialQuerySet = " \"#<>'";
constexpr std::string_view kFragmentSet = " \"<>`";
constexpr std::string_view kPathSet = " \"#<>?^`{}";
constexpr std::string_view kUserinfoSet = " \"#<>?^`{}/:;=@[\\]|";

// Lowercases ASCII letters. The first character must be a letter and later ones letters, digits,
// `+`, `-` or `.`: "HTTP" becomes "http" and "1x" fails. Empty text is allowed.
Result<std::string> encode_protocol(std::string_view v) {
  if (v.empty()) return std::string();
  std::string out;
  for (std::size_t i = 0; i < v.size(); ++i) {
    char c = v[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const bool alpha = c >= 'a' && c <= 'z';
    const bool ok =
        alpha || (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
    if (!ok) return fail("invalid protocol in URL pattern: " + std::string(v));
    out += c;
  }
  return out;
}

Result<std::string> encode_userinfo(std::string_view v) {
  return percent_encode(v, kUserinfoSet);
}

// Rejects delimiters first, then lets the URL parser canonicalize the host through a throwaway
// https address, so fixed host text is compared in the form a parsed URL's host takes.
Result<std::string> encode_hostname(std::string_view v) {
  if (v.empty()) return std::string();
  if (v.find_first_of("/?#\\@:") != std::string_view::npos) {
    return fail("invalid hostname in URL pattern: " + std::string(v));
  }
  auto url = parse_url("https://" + std::string(v) + "/");
  if (!url || !url->host) return fail("invalid hostname in URL pattern: " + std::string(v));
  return *url->host;
}

// Digits only, kept as written: "0080" stays as it is and so matches no URL, whose ports are
// serialized without leading zeros.
Result<std::string> encode_port(std::string_view v) {
  // Empty text passes and stays empty.
  if (v.find_first_not_of("0123456789") != std::string_view::npos) {
    return fail("invalid port in URL pattern: " + std::string(v));
  }
  unsigned long port = 0;
  for (char c : v) {
    port = port * 10 + static_cast<unsigned long>(c - '0');
    // Checked after each digit, so the accumulator never passes 655359 and cannot overflow:
    // "65536" fails on its last digit.
    if (port > 65535) return fail("port out of range in URL pattern: " + std::string(v));
  }
  return std::string(v);
}

bool is_dot(std::string_view seg) {
  return seg == "." || seg == "%2e" || seg == "%2E";
}
bool is_dot_dot(std::string_view seg) {
  // The longest spelling, "%2e%2e", has six characters; the percent escapes are compared
  // case-insensitively.
  if (seg.size() < 2 || seg.size() > 6) return false;
  std::string lower;
  for (char c : seg) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return lower == ".." || lower == ".%2e" || lower == "%2e." || lower == "%2e%2e";
}

// Resolves `.` and `..` segments and percent-encodes each remaining segment. A piece without a
// leading slash gets "/-" in front so it parses as an absolute path, and those two characters are
// cut off at the end: "a/./b" becomes "/-a/./b", then segments "-a" and "b", then "/-a/b", then
// "a/b". A leading ".." in such a piece joins the dash and is not resolved.
Result<std::string> encode_path(std::string_view v, std::string_view separators) {
  if (v.empty()) return std::string();
  const bool leading_slash = v.front() == '/';
  std::string modified = leading_slash ? std::string(v) : "/-" + std::string(v);
  std::vector<std::string> segments;
  std::size_t pos = 1;  // after the leading '/'
  while (true) {
    // The separators are passed in, so a backslash splits segments under special schemes; every
    // separator is written back as `/`.
    std::size_t end = modified.find_first_of(separators, pos);
    const bool last = end == std::string::npos;
    if (last) end = modified.size();
    const std::string_view seg = std::string_view(modified).substr(pos, end - pos);
    // `..` drops the previous segment but never goes above the root. As the last segment it leaves
    // an empty one so the path keeps its trailing slash: "/x/.." becomes "/".
    if (is_dot_dot(seg)) {
      if (!segments.empty()) segments.pop_back();
      if (last) segments.emplace_back();
    } else if (is_dot(seg)) {
      // A final `.` likewise leaves a trailing slash: "/x/." becomes "/x/".
      if (last) segments.emplace_back();
    } else {
      segments.push_back(percent_encode(seg, kPathSet));
    }
    if (last) break;
    pos = end + 1;
  }
  std::string out;
  for (const auto& s : segments) out += "/" + s;
  if (!leading_slash) out = out.size() >= 2 ? out.substr(2) : std::string();
  return out;
}

Result<std::string> encode_pathname(std::string_view v) {
  return encode_path(v, "/\\");
}
// A hierarchical path under a scheme that is not special: `\\` separates nothing.
Result<std::string> encode_plain_pathname(std::string_view v) {
  return encode_path(v, "/");
}
// An opaque path only gets control and non-ASCII bytes escaped.
Result<std::string> encode_opaque_pathname(std::string_view v) {
  return percent_encode(v, "");
}
Result<std::string> encode_search(std::string_view v) {
  return percent_encode(v, kSpecialQuerySet);
}
Result<std::string> encode_hash(std::string_view v) {
  return percent_encode(v, kFragmentSet);
}

// --- Pattern strings into parts --------------------------------------------------------------

struct Options {
  // delimiter bounds segment wildcards; prefix is the one character that may lead a named or
  // wildcard part as its prefix. Both are 0 for components with neither.
  char delimiter = 0;
  char prefix = 0;
};

// Turns one component's strict tokens into parts, in order. Fixed text accumulates in pending_
// until a variable part forces it out as a single encoded fixed part, so "ab\c" yields one fixed
// part "abc".
class PatternParser {
 public:
  PatternParser(std::vector<Token> tokens, Options options, Encoder encode)
      : tokens_(std::move(tokens)), options_(options), encode_(encode) {}

  Result<std::vector<Part>> parse() {
    while (index_ < tokens_.size()) {
      const Token* char_token = try_consume(Tok::Char);
      const Token* name_token = try_consume(Tok::Name);
      const Token* regexp_token = try_consume_regexp_or_wildcard(name_token);
      // A char token right before a name or wildcard becomes the part's prefix only when it is the
      // component's prefix character. In a pathname, "/:id" has prefix "/", while "-:id" keeps "-"
      // as fixed text.
      if (name_token != nullptr || regexp_token != nullptr) {
        std::string prefix = char_token != nullptr ? char_token->value : "";
        if (!prefix.empty() && (options_.prefix == 0 || prefix[0] != options_.prefix)) {
          pending_ += prefix;
          prefix.clear();
        }
        if (auto r = flush_pending(); !r) return std::unexpected(r.error());
        const Token* modifier = try_consume_modifier();
        if (auto r = add_part(prefix, name_token, regexp_token, "", modifier); !r) {
          return std::unexpected(r.error());
        }
        continue;
      }
      // A char with nothing variable after it, or an escaped char, is plain fixed text.
      const Token* fixed = char_token != nullptr ? char_token : try_consume(Tok::EscapedChar);
      if (fixed != nullptr) {
        pending_ += fixed->value;
        continue;
      }
      // A group `{prefix :name(regexp) suffix}modifier`, where every piece inside is optional.
      if (try_consume(Tok::Open) != nullptr) {
        std::string prefix = consume_text();
        const Token* name = try_consume(Tok::Name);
        const Token* regexp = try_consume_regexp_or_wildcard(name);
        std::string suffix = consume_text();
        if (try_consume(Tok::Close) == nullptr) return fail("unclosed group in URL pattern");
        const Token* modifier = try_consume_modifier();
        if (auto r = add_part(prefix, name, regexp, suffix, modifier); !r) {
          return std::unexpected(r.error());
        }
        continue;
      }
      // Anything else must be the end, so a lone modifier such as "+" or a stray "}" fails here.
      if (auto r = flush_pending(); !r) return std::unexpected(r.error());
      if (try_consume(Tok::End) == nullptr) return fail("unexpected token in URL pattern");
    }
    return std::move(parts_);
  }

 private:
  const Token* try_consume(Tok type) {
    if (index_ < tokens_.size() && tokens_[index_].type == type) return &tokens_[index_++];
    return nullptr;
  }
  const Token* try_consume_modifier() {
    const Token* t = try_consume(Tok::OtherModifier);
    return t != nullptr ? t : try_consume(Tok::Asterisk);
  }
  // After a name, `*` is left for the modifier, so ":x*" is a repeated segment rather than a name
  // followed by a wildcard.
  const Token* try_consume_regexp_or_wildcard(const Token* name) {
    const Token* t = try_consume(Tok::Regexp);
    if (t == nullptr && name == nullptr) t = try_consume(Tok::Asterisk);
    return t;
  }
  std::string consume_text() {
    std::string out;
    while (true) {
      const Token* t = try_consume(Tok::Char);
      if (t == nullptr) t = try_consume(Tok::EscapedChar);
      if (t == nullptr) return out;
      out += t->value;
    }
  }
  Result<void> flush_pending() {
    if (pending_.empty()) return {};
    auto encoded = encode_(pending_);
    if (!encoded) return std::unexpected(encoded.error());
    pending_.clear();
    parts_.push_back({Part::Kind::Fixed, Part::Modifier::None, std::move(*encoded), "", ""});
    return {};
  }

  // This is the regular expression text a plain name stands for. A group may spell it out, as
  // "[^\/]+?" in a pathname; no other expression except ".*" is accepted.
  std::string segment_wildcard() const {
    return options_.delimiter == 0 ? "[^]+?" : std::string("[^\\") + options_.delimiter + "]+?";
  }

  Result<void> add_part(const std::string& prefix, const Token* name, const Token* regexp,
                        const std::string& suffix, const Token* modifier_token) {
    Part::Modifier modifier = Part::Modifier::None;
    // "?" makes the part optional, "*" zero or more, "+" one or more.
    if (modifier_token != nullptr) {
      modifier = modifier_token->value == "?"   ? Part::Modifier::Optional
                 : modifier_token->value == "*" ? Part::Modifier::ZeroOrMore
                                                : Part::Modifier::OneOrMore;
    }
    // A group with only text and no modifier is plain fixed text: "{abc}" reads as "abc".
    if (name == nullptr && regexp == nullptr && modifier == Part::Modifier::None) {
      pending_ += prefix;
      return {};
    }
    if (auto r = flush_pending(); !r) return r;
    // Text with a modifier becomes a fixed part under that modifier, as "{.com}?" in a hostname;
    // an empty group is dropped.
    if (name == nullptr && regexp == nullptr) {
      if (prefix.empty()) return {};
      auto encoded = encode_(prefix);
      if (!encoded) return std::unexpected(encoded.error());
      parts_.push_back({Part::Kind::Fixed, modifier, std::move(*encoded), "", ""});
      return {};
    }
    Part::Kind kind = Part::Kind::Segment;
    if (regexp != nullptr) {
      // `*` and "(.*)" match across delimiters; a name, alone or with the segment expression,
      // matches within one segment.
      if (regexp->type == Tok::Asterisk || regexp->value == ".*") {
        kind = Part::Kind::Full;
      } else if (regexp->value != segment_wildcard()) {
        return fail("regular expression groups are not supported in URL patterns");
      }
    }
    // Unnamed parts are numbered 0, 1, ... in order. Written names cannot start with a digit, so
    // the two never clash. The list exists only to reject duplicates such as ":a/:a".
    std::string group_name = name != nullptr ? name->value : std::to_string(next_numeric_++);
    if (std::find(names_.begin(), names_.end(), group_name) != names_.end()) {
      return fail("duplicate group name " + group_name + " in URL pattern");
    }
    names_.push_back(group_name);
    auto encoded_prefix = encode_(prefix);
    if (!encoded_prefix) return std::unexpected(encoded_prefix.error());
    auto encoded_suffix = encode_(suffix);
    if (!encoded_suffix) return std::unexpected(encoded_suffix.error());
    // Prefix and suffix are encoded on their own; a wildcard part has no fixed value.
    parts_.push_back({kind, modifier, "", std::move(*encoded_prefix), std::move(*encoded_suffix)});
    return {};
  }

  std::vector<Token> tokens_;
  Options options_;
  Encoder encode_;
  std::size_t index_ = 0;
  std::string pending_;
  std::vector<Part> parts_;
  std::vector<std::string> names_;
  int next_numeric_ = 0;
};

// Tokenizing is strict here: a malformed name, escape or expression in a component string fails
// the whole pattern.
Result<Component> compile_component(std::string_view pattern, Options options, Encoder encode) {
  auto tokens = tokenize(pattern, true);
  if (!tokens) return std::unexpected(tokens.error());
  PatternParser parser(std::move(*tokens), options, encode);
  auto parts = parser.parse();
  if (!parts) return std::unexpected(parts.error());
  Component component;
  component.parts = std::move(*parts);
  component.delimiter = options.delimiter;
  return component;
}

constexpr std::string_view kSpecialSchemes[] = {"ftp", "file", "http", "https", "ws", "wss"};

std::optional<std::string_view> default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return "80";
  if (scheme == "https" || scheme == "wss") return "443";
  if (scheme == "ftp") return "21";
  return std::nullopt;
}

// A protocol pattern counts as special when it matches any listed scheme, so "*" or "http{s}?"
// make the pattern special and "app" does not.
bool matches_special_scheme(const Component& protocol) {
  return std::any_of(std::begin(kSpecialSchemes), std::end(kSpecialSchemes),
                     [&](std::string_view s) { return protocol.matches(s); });
}

// --- The constructor string ------------------------------------------------------------------

enum class State : std::uint8_t {
  Init,
  Protocol,
  Authority,
  Username,
  Password,
  Hostname,
  Port,
  Pathname,
  Search,
  Hash,
  Done
};

// Component index for each state that stores one (Init, Authority and Done store none).
constexpr int kComponentOf[] = {-1, 0, -1, 1, 2, 3, 4, 5, 6, 7, -1};

// Splits the constructor string into component texts, with result_ indexed as protocol, username,
// password, hostname, port, pathname, search, hash. It scans forward. When a boundary shows what
// the text so far was, rewind() returns to the component's start and the text is rescanned in the
// state it turned out to be. change_state stores the text from component_start_ to the current
// token and moves the start past the skipped separator tokens.
class ConstructorParser {
 public:
  ConstructorParser(std::string_view input, std::vector<Token> tokens)
      : input_(input), tokens_(std::move(tokens)) {}

  Result<std::array<std::optional<std::string>, 8>> parse() {
    while (index_ < tokens_.size()) {
      // rewind and change_state zero increment_ so that their own index changes are not advanced
      // past; each round starts at 1 again.
      increment_ = 1;
      if (tokens_[index_].type == Tok::End) {
        if (state_ == State::Init) {
          rewind();
          if (is_char(index_, '#')) {
            change_state(State::Hash, 1);
          } else if (is_search_prefix()) {
            change_state(State::Search, 1);
          } else {
            change_state(State::Pathname, 0);
          }
          index_ += increment_;
          continue;
        }
        if (state_ == State::Authority) {
          rewind();
          state_ = State::Hostname;
          index_ += increment_;
          continue;
        }
        change_state(State::Done, 0);
        break;
      }
      // Characters inside `{...}` never end a component, so in "/{x#y}" the `#` stays in the
      // pathname. The closing brace falls through to step, where it matches no separator.
      if (tokens_[index_].type == Tok::Open) {
        ++group_depth_;
        index_ += increment_;
        continue;
      }
      if (group_depth_ > 0) {
        if (tokens_[index_].type == Tok::Close) {
          --group_depth_;
        } else {
          index_ += increment_;
          continue;
        }
      }
      if (auto r = step(); !r) return std::unexpected(r.error());
      index_ += increment_;
    }
    // Once a hostname is written, an unwritten port means the empty port rather than "*".
    if (result_[3] && !result_[4]) result_[4] = "";
    return result_;
  }

 private:
  Result<void> step() {
    switch (state_) {
      case State::Init:
        if (is_char(index_, ':')) {
          rewind();
          state_ = State::Protocol;
        }
        break;
      case State::Protocol:
        if (is_char(index_, ':')) {
          // The protocol is compiled here only to learn whether it can match a special scheme,
          // which decides where a missing "//" leads.
          auto protocol = compile_component(component_string(), {}, encode_protocol);
          if (!protocol) return std::unexpected(protocol.error());
          special_ = matches_special_scheme(*protocol);
          State next = State::Pathname;
          std::size_t skip = 1;
          if (is_char(index_ + 1, '/') && is_char(index_ + 2, '/')) {
            next = State::Authority;
            skip = 3;
          } else if (special_) {
            next = State::Authority;
          }
          change_state(next, skip);
        }
        break;
      case State::Authority:
        // This is only a lookahead: both outcomes rewind so the authority text is rescanned from
        // its start as username or as hostname.
        if (is_char(index_, '@')) {
          rewind();
          state_ = State::Username;
        } else if (is_char(index_, '/') || is_search_prefix() || is_char(index_, '#')) {
          rewind();
          state_ = State::Hostname;
        }
        break;
      case State::Username:
        if (is_char(index_, ':')) {
          change_state(State::Password, 1);
        } else if (is_char(index_, '@')) {
          change_state(State::Hostname, 1);
        }
        break;
      case State::Password:
        if (is_char(index_, '@')) change_state(State::Hostname, 1);
        break;
      case State::Hostname:
        // Brackets are counted so that a colon inside an IPv6 literal does not start the port.
        if (is_char(index_, '[')) {
          ++ipv6_depth_;
        } else if (is_char(index_, ']')) {
          --ipv6_depth_;
        } else if (is_char(index_, ':') && ipv6_depth_ == 0) {
          change_state(State::Port, 1);
        } else if (is_char(index_, '/')) {
          change_state(State::Pathname, 0);
        } else if (is_search_prefix()) {
          change_state(State::Search, 1);
        } else if (is_char(index_, '#')) {
          change_state(State::Hash, 1);
        }
        break;
      case State::Port:
        if (is_char(index_, '/')) {
          change_state(State::Pathname, 0);
        } else if (is_search_prefix()) {
          change_state(State::Search, 1);
        } else if (is_char(index_, '#')) {
          change_state(State::Hash, 1);
        }
        break;
      case State::Pathname:
        if (is_search_prefix()) {
          change_state(State::Search, 1);
        } else if (is_char(index_, '#')) {
          change_state(State::Hash, 1);
        }
        break;
      case State::Search:
        if (is_char(index_, '#')) change_state(State::Hash, 1);
        break;
      case State::Hash:
      case State::Done:
        break;
    }
    return {};
  }

  const Token& safe_token(std::size_t i) const {
    return i < tokens_.size() ? tokens_[i] : tokens_.back();
  }
  bool is_char(std::size_t i, char c) const {
    const Token& t = safe_token(i);
    return t.value.size() == 1 && t.value[0] == c &&
           (t.type == Tok::Char || t.type == Tok::EscapedChar || t.type == Tok::InvalidChar);
  }
  // A `?` after a name, expression, group or wildcard is its modifier. Elsewhere it starts the
  // search, even when tokenized as a modifier: "/a?x" has search "x", while "/:id?" has none.
  bool is_search_prefix() const {
    if (is_char(index_, '?')) return true;
    if (tokens_[index_].value != "?") return false;
    if (index_ == 0) return true;
    const Tok prev = safe_token(index_ - 1).type;
    return !(prev == Tok::Name || prev == Tok::Regexp || prev == Tok::Close ||
             prev == Tok::Asterisk);
  }
  void rewind() {
    index_ = component_start_;
    increment_ = 0;
  }
  // The text is cut from the raw input by token offsets, so escapes and groups reach the strict
  // parser as written.
  std::string component_string() const {
    const std::size_t begin = safe_token(component_start_).index;
    const std::size_t end = tokens_[index_].index;
    return std::string(input_.substr(begin, end > begin ? end - begin : 0));
  }
  bool has(int component) const { return result_[component].has_value(); }
  void change_state(State next, std::size_t skip) {
    using S = State;
    if (state_ != S::Init && state_ != S::Authority && state_ != S::Done) {
      result_[kComponentOf[static_cast<int>(state_)]] = component_string();
    }
    if (state_ != S::Init && next != S::Done) {
      const bool before_host = state_ == S::Protocol || state_ == S::Authority ||
                               state_ == S::Username || state_ == S::Password;
      const bool before_path = before_host || state_ == S::Hostname || state_ == S::Port;
      if (before_host &&
          (next == S::Port || next == S::Pathname || next == S::Search || next == S::Hash) &&
          !has(3)) {
        result_[3] = "";
      }
      if (before_path && (next == S::Search || next == S::Hash) && !has(5)) {
        result_[5] = special_ ? "/" : "";
      }
      if ((before_path || state_ == S::Pathname) && next == S::Hash && !has(6)) result_[6] = "";
    }
    state_ = next;
    index_ += skip;
    component_start_ = index_;
    increment_ = 0;
  }

  std::string_view input_;
  std::vector<Token> tokens_;
  std::array<std::optional<std::string>, 8> result_;
  std::size_t component_start_ = 0;
  std::size_t index_ = 0;
  std::size_t increment_ = 1;
  int group_depth_ = 0;
  int ipv6_depth_ = 0;
  bool special_ = false;
  State state_ = State::Init;
};

// --- Matching ----------------------------------------------------------------------------------

using Positions = std::vector<char>;  // positions[i]: some path through the parts ends at i

bool any(const Positions& p) {
  return std::find(p.begin(), p.end(), 1) != p.end();
}

void merge(Positions& into, const Positions& from) {
  for (std::size_t i = 0; i < into.size(); ++i) into[i] |= from[i];
}

// Each reached position from which `text` follows in s maps to the position just after it;
// starts_with keeps i + text.size() within range.
Positions literal(std::string_view s, std::string_view text, const Positions& from) {
  Positions out(from.size(), 0);
  for (std::size_t i = 0; i < from.size(); ++i) {
    if (from[i] && s.substr(i).starts_with(text)) out[i + text.size()] = 1;
  }
  return out;
}

// The repeated application of `once` to `from`, including `from` itself.
template <class F>
Positions closure(const Positions& from, F once) {
  // Fixed point over positions: each round expands only positions not reached before, so it ends
  // after at most s.size() + 1 rounds.
  Positions all = from;
  Positions frontier = from;
  while (any(frontier)) {
    Positions next = once(frontier);
    for (std::size_t i = 0; i < next.size(); ++i) {
      next[i] = next[i] && !all[i];
      all[i] |= next[i];
    }
    frontier = std::move(next);
  }
  return all;
}

// A segment part consumes one or more characters up to, but not including, the delimiter; a full
// part consumes any run, the empty run included. With "a.b" and delimiter '.', start 0 reaches {1}
// as a segment and {0,1,2,3} as full.
Positions wildcard(std::string_view s, const Part& part, char delimiter, const Positions& from) {
  Positions out(from.size(), 0);
  for (std::size_t i = 0; i < from.size(); ++i) {
    if (!from[i]) continue;
    if (part.kind == Part::Kind::Full) {
      std::fill(out.begin() + static_cast<std::ptrdiff_t>(i), out.end(), 1);
      break;  // every later start reaches a subset of this one's ends
    }
    for (std::size_t k = i; k < s.size() && (delimiter == 0 || s[k] != delimiter); ++k) {
      out[k + 1] = 1;
    }
  }
  return out;
}

// Applies a part's modifier to one match of the part (`once`).
template <class F>
Positions repeat(Part::Modifier modifier, const Positions& from, F once) {
  using M = Part::Modifier;
  switch (modifier) {
    case M::None:
      return once(from);
    case M::Optional: {
      Positions out = once(from);
      // The skip case keeps the starting positions.
      merge(out, from);
      return out;
    }
    case M::ZeroOrMore:
      return closure(from, once);
    case M::OneOrMore:
      return closure(once(from), once);
  }
  return once(from);
}

// Maps the positions reached before a part to the positions reached after it.
Positions step(std::string_view s, const Part& part, char delimiter, const Positions& from) {
  using M = Part::Modifier;
  if (part.kind == Part::Kind::Fixed) {
    return repeat(part.modifier, from,
                  [&](const Positions& p) { return literal(s, part.value, p); });
  }
  auto value = [&](const Positions& p) { return wildcard(s, part, delimiter, p); };
  if (part.prefix.empty() && part.suffix.empty()) return repeat(part.modifier, from, value);
  // With a prefix or suffix, `+` and `*` repeat the whole prefix-value-suffix unit, so "/:p+" in a
  // pathname matches "/a/b/c".
  auto prefixed = [&](const Positions& p) { return value(literal(s, part.prefix, p)); };
  Positions out;
  if (part.modifier == M::None || part.modifier == M::Optional) {
    out = literal(s, part.suffix, prefixed(from));
  } else {
    // prefix value (suffix prefix value)* suffix
    Positions repeated = closure(
        prefixed(from), [&](const Positions& p) { return prefixed(literal(s, part.suffix, p)); });
    out = literal(s, part.suffix, repeated);
  }
  // An optional or zero-or-more part may be skipped together with its prefix, so "/books/:id?"
  // also matches "/books".
  if (part.modifier == M::Optional || part.modifier == M::ZeroOrMore) merge(out, from);
  return out;
}

}  // namespace

bool UrlPattern::Component::matches(std::string_view text) const {
  Positions at(text.size() + 1, 0);
  // at[0] marks the start, so an empty part list matches only empty text, as a "" port does.
  at[0] = 1;
  for (const Part& part : parts) {
    at = step(text, part, delimiter, at);
    if (!any(at)) return false;
  }
  return at[text.size()] != 0;
}

Result<UrlPattern> UrlPattern::compile(std::string_view pattern) {
  auto tokens = tokenize(pattern, false);
  if (!tokens) return std::unexpected(tokens.error());
  ConstructorParser parser(pattern, std::move(*tokens));
  auto init = parser.parse();
  if (!init) return std::unexpected(init.error());
  // A string with no scheme, such as "/foo", has no protocol and is refused.
  if (!(*init)[kProtocol]) return fail("URL pattern " + std::string(pattern) + " has no protocol");
  std::array<std::string, 8> text;
  // Components the string never reached match anything.
  for (int i = 0; i < 8; ++i) text[i] = (*init)[i].value_or("*");
  if (auto port = default_port(text[kProtocol]); port && text[kPort] == *port) text[kPort].clear();
  const std::string& host = text[kHostname];
  if (host.starts_with("[") || host.starts_with("\\[") || host.starts_with("{[")) {
    return fail("IPv6 host patterns are not supported");
  }

  UrlPattern out;
  out.source_ = std::string(pattern);
  struct Spec {
    Index index;
    Options options;
    Encoder encode;
  };
  // Hostname segments end at '.'; the pathname is compiled below, once the kind of scheme is
  // known.
  const Spec specs[] = {{kProtocol, {}, encode_protocol}, {kUsername, {}, encode_userinfo},
                        {kPassword, {}, encode_userinfo}, {kHostname, {'.', 0}, encode_hostname},
                        {kPort, {}, encode_port},         {kSearch, {}, encode_search},
                        {kHash, {}, encode_hash}};
  for (const Spec& spec : specs) {
    auto component = compile_component(text[spec.index], spec.options, spec.encode);
    if (!component) return std::unexpected(component.error());
    out.components_[spec.index] = std::move(*component);
  }
  const bool special = matches_special_scheme(out.components_[kProtocol]);
  // Under other schemes a path that starts with `/` is still canonicalized as a path, but its
  // wildcards are not bounded by `/`.
  auto pathname = special ? compile_component(text[kPathname], {'/', '/'}, encode_pathname)
                  : text[kPathname].starts_with("/")
                      ? compile_component(text[kPathname], {}, encode_plain_pathname)
                      : compile_component(text[kPathname], {}, encode_opaque_pathname);
  if (!pathname) return std::unexpected(pathname.error());
  out.components_[kPathname] = std::move(*pathname);
  return out;
}

bool UrlPattern::test(const Url& url) const {
  // Ports compare as decimal text without leading zeros. An absent host, query or fragment
  // compares as empty text, which "*" matches but fixed text does not.
  const std::string port = url.port ? std::to_string(*url.port) : std::string();
  const std::string_view none;
  const std::string_view values[8] = {url.scheme,
                                      url.username,
                                      url.password,
                                      url.host ? std::string_view(*url.host) : none,
                                      port,
                                      url.path,
                                      url.query ? std::string_view(*url.query) : none,
                                      url.fragment ? std::string_view(*url.fragment) : none};
  for (int i = 0; i < 8; ++i) {
    if (!components_[i].matches(values[i])) return false;
  }
  return true;
}

// An unparsable string matches nothing.
bool UrlPattern::test(std::string_view url) const {
  auto parsed = parse_url(url);
  return parsed && test(*parsed);
}

}  // namespace corvane::capabilities
