#pragma once
// The user's locale as the languages a web view prefers (navigator.languages, Accept-Language).
#include <string>
#include <string_view>
#include <vector>

namespace corvane::shell::gtk {

// Turns POSIX locale names, most wanted first ("de_AT.UTF-8", "de_AT", "de", "C"), into language
// tags ("de-AT", "de"): encodings and modifiers are dropped, "_" becomes "-", repeats and the
// "C"/"POSIX" locales are left out. An empty result means the engine's own default.
std::vector<std::string> preferred_languages(const std::vector<std::string_view>& locale_names);

}  // namespace corvane::shell::gtk
