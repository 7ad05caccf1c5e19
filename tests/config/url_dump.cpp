// Prints, for each input of a URL corpus, what parse_url makes of it as one JSON object per line,
// in the shape url_diff.mjs prints for node's URL, so the two can be compared line by line.
//
// Corpus lines: input, then optionally a TAB and a base, then optionally a TAB and a marker.
// Blank lines and lines starting with "-- " are skipped. Inside a field <TAB>, <LF>, <CR>, <SP>,
// <xHH> (ASCII) and <U+HHHH> stand for the character, so that every input fits on one line.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "config/url.hpp"

namespace {

void append_utf8(std::string& out, unsigned long cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xc0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xe0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  }
}

std::string unescape(std::string_view s) {
  static constexpr std::pair<std::string_view, char> kNamed[] = {
      {"<TAB>", '\t'}, {"<LF>", '\n'}, {"<CR>", '\r'}, {"<SP>", ' '}};
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    bool done = false;
    for (auto [name, c] : kNamed) {
      if (s.substr(i).starts_with(name)) {
        out += c;
        i += name.size();
        done = true;
        break;
      }
    }
    if (done) continue;
    std::size_t close = s.find('>', i);
    std::string_view tag = close == s.npos ? "" : s.substr(i, close + 1 - i);
    if (tag.size() == 5 && tag.starts_with("<x")) {
      out += static_cast<char>(std::stoul(std::string(tag.substr(2, 2)), nullptr, 16));
      i = close + 1;
    } else if (tag.size() > 4 && tag.starts_with("<U+")) {
      append_utf8(out, std::stoul(std::string(tag.substr(3, tag.size() - 4)), nullptr, 16));
      i = close + 1;
    } else {
      out += s[i++];
    }
  }
  return out;
}

std::string json(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20 || b == 0x7f) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", b);
      out += esc;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t tab; (tab = line.find('\t', start)) != line.npos; start = tab + 1)
    fields.push_back(line.substr(start, tab - start));
  fields.push_back(line.substr(start));
  return fields;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: url_dump <corpus>\n";
    return 2;
  }
  std::ifstream corpus(argv[1]);
  if (!corpus) {
    std::cerr << "url_dump: cannot read " << argv[1] << "\n";
    return 2;
  }
  for (std::string line; std::getline(corpus, line);) {
    if (line.empty() || line.starts_with("-- ")) continue;
    auto fields = split_tabs(line);
    corvane::Result<corvane::Url> url = corvane::fail("no base");
    if (fields.size() >= 2 && !fields[1].empty()) {
      auto base = corvane::parse_url(unescape(fields[1]));
      if (base) url = corvane::parse_url(unescape(fields[0]), &*base);
    } else {
      url = corvane::parse_url(unescape(fields[0]));
    }
    if (!url) {
      std::cout << "{\"ok\":false}\n";
      continue;
    }
    std::string port = url->port ? std::to_string(*url->port) : "";
    std::string search = url->query && !url->query->empty() ? "?" + *url->query : "";
    std::string hash = url->fragment && !url->fragment->empty() ? "#" + *url->fragment : "";
    std::cout << "{\"ok\":true,\"href\":" << json(url->href())
              << ",\"protocol\":" << json(url->scheme + ":")
              << ",\"hostname\":" << json(url->hostname()) << ",\"port\":" << json(port)
              << ",\"pathname\":" << json(url->path) << ",\"search\":" << json(search)
              << ",\"hash\":" << json(hash) << "}\n";
  }
  return 0;
}
