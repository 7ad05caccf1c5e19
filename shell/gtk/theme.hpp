#pragma once
// The desktop's light or dark setting, as GTK and the desktop settings report it.
#include <string_view>

#include "shell/window_port.hpp"

namespace corvane::shell::gtk {

// Dark when the application is asked to prefer a dark theme, or the theme itself is a dark
// variant ("Adwaita-dark", "Adwaita:dark").
Theme theme_from(bool prefer_dark, std::string_view theme_name);

// Makes GTK follow the desktop's colour-scheme setting where the desktop keeps one that GTK 3
// does not read by itself; call once GTK is initialised.
void follow_desktop_colour_scheme();

// The theme GTK windows are drawn with now.
Theme current_theme();

}  // namespace corvane::shell::gtk
