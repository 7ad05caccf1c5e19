#include "shell/gtk/languages.hpp"

#include <algorithm>

namespace corvane::shell::gtk {

std::vector<std::string> preferred_languages(const std::vector<std::string_view>& locale_names) {
  std::vector<std::string> tags;
  for (std::string_view name : locale_names) {
    // "ll_CC.encoding@modifier": only language and country say anything to a web page.
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") continue;
    std::string tag(name);
    std::ranges::replace(tag, '_', '-');
    // A tag the engine would send verbatim in a header must be plain letters, digits and "-".
    bool plain = std::ranges::all_of(tag, [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    });
    if (!plain || std::ranges::find(tags, tag) != tags.end()) continue;
    tags.push_back(std::move(tag));
  }
  return tags;
}

}  // namespace corvane::shell::gtk
