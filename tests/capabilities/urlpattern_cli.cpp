// Reads `pattern<TAB>url` lines and prints, per line, E when the pattern does not compile, else 1
// or 0 for whether it accepts the URL. The differential test compares this with a reference.
#include <iostream>
#include <string>

#include "capabilities/url_pattern.hpp"

int main() {
  std::string line;
  std::string last_pattern;
  corvane::Result<corvane::capabilities::UrlPattern> compiled = corvane::fail("none yet");
  while (std::getline(std::cin, line)) {
    const auto tab = line.find('\t');
    const std::string pattern = line.substr(0, tab);
    const std::string url = tab == std::string::npos ? "" : line.substr(tab + 1);
    if (pattern != last_pattern || !compiled) {
      compiled = corvane::capabilities::UrlPattern::compile(pattern);
      last_pattern = pattern;
    }
    if (!compiled) {
      std::cout << "E\n";
      continue;
    }
    std::cout << (compiled->test(std::string_view(url)) ? "1\n" : "0\n");
  }
  return 0;
}
