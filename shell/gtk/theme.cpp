/*
 * Decides whether windows are drawn light or dark. theme_from checks the prefer-dark flag first,
 * then the theme name's suffix. current_theme reads both values from GTK's default settings,
 * letting GTK_THEME replace the name. follow_desktop_colour_scheme copies a "prefer-dark" desktop
 * colour scheme into GTK's prefer-dark flag, so current_theme reports Dark only after it has run.
 */
#include "shell/gtk/theme.hpp"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <string>

namespace corvane::shell::gtk {
namespace {

// Only the tail is compared, with ASCII capitals in `text` lowered; `suffix` must already be lower
// case. "Adwaita-Dark" ends in "-Dark", which matches "-dark".
bool ends_with_ignoring_case(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  text = text.substr(text.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

}  // namespace

Theme theme_from(bool prefer_dark, std::string_view theme_name) {
  if (prefer_dark) return Theme::Dark;
  if (ends_with_ignoring_case(theme_name, "-dark") ||
      ends_with_ignoring_case(theme_name, ":dark")) {
    return Theme::Dark;
  }
  return Theme::Light;
}

void follow_desktop_colour_scheme() {
  // GTK 3 reads its own settings and the GTK_THEME variable; newer desktops keep the choice as a
  // colour scheme in the interface settings, which only GTK 4 reads.
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (source == nullptr) return;
  GSettingsSchema* schema =
      g_settings_schema_source_lookup(source, "org.gnome.desktop.interface", TRUE);
  if (schema == nullptr) return;
  bool has_key = g_settings_schema_has_key(schema, "color-scheme");
  g_settings_schema_unref(schema);
  if (!has_key) return;
  GSettings* settings = g_settings_new("org.gnome.desktop.interface");
  gchar* scheme = g_settings_get_string(settings, "color-scheme");
  // Only "prefer-dark" acts; any other value leaves GTK's flag as it was rather than clearing it.
  if (scheme != nullptr && std::string_view(scheme) == "prefer-dark") {
    if (GtkSettings* gtk_settings = gtk_settings_get_default()) {
      g_object_set(gtk_settings, "gtk-application-prefer-dark-theme", TRUE, nullptr);
    }
  }
  g_free(scheme);
  g_object_unref(settings);
}

Theme current_theme() {
  GtkSettings* settings = gtk_settings_get_default();
  gboolean prefer_dark = FALSE;
  gchar* name = nullptr;
  if (settings != nullptr) {
    g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name",
                 &name, nullptr);
  }
  std::string theme_name = name != nullptr ? name : "";
  g_free(name);
  // A set GTK_THEME replaces the settings' name even when it is empty, though the prefer-dark flag
  // still yields Dark.
  if (const char* forced = std::getenv("GTK_THEME")) theme_name = forced;
  return theme_from(prefer_dark, theme_name);
}

}  // namespace corvane::shell::gtk
