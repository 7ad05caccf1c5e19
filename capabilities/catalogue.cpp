/*
 * Builds the permission catalogue from fixed tables and expands permission identifiers into
 * command keys. build_catalogue turns each ManifestData row into a Manifest with an allow- and a
 * deny- permission per command, plus a `default` set. expand_permission then walks an identifier
 * through Expansion, which splits `manifest:name` pairs, recurses into sets and collects keys of
 * the form "plugin:<plugin>|<command>". find_manifest, find_permission and find_default_set return
 * pointers into the catalogue, or null, so their results must not outlive it.
 */
#include "capabilities/catalogue.hpp"

#include <array>
#include <span>

namespace corvane::capabilities {
namespace {

using Names = std::span<const std::string_view>;

// Each family's commands. Every command gets exactly two permissions, `allow-<name>` and
// `deny-<name>` with `-` for `_`, so the commands alone describe a family's permissions.
constexpr std::string_view kAppCommands[] = {"app_hide",
                                             "app_show",
                                             "bundle_type",
                                             "default_window_icon",
                                             "fetch_data_store_identifiers",
                                             "identifier",
                                             "name",
                                             "register_listener",
                                             "remove_data_store",
                                             "remove_listener",
                                             "set_app_theme",
                                             "set_dock_visibility",
                                             "shell_version",
                                             "supports_multiple_windows",
                                             "version"};
// Eight of the fifteen app commands are allowed by default. app_hide, app_show,
// default_window_icon, set_app_theme, set_dock_visibility and the two data-store commands have
// permissions but no default grant.
constexpr std::string_view kAppDefault[] = {
    "allow-version",         "allow-name",
    "allow-shell-version",   "allow-identifier",
    "allow-bundle-type",     "allow-register-listener",
    "allow-remove-listener", "allow-supports-multiple-windows"};

// Every event command is in the default set, so core:event:default grants all four.
constexpr std::string_view kEventCommands[] = {"emit", "emit_to", "listen", "unlisten"};
constexpr std::string_view kEventDefault[] = {"allow-listen", "allow-unlisten", "allow-emit",
                                              "allow-emit-to"};

// All five image commands are in the default set as well. The command "new" also occurs in menu
// and tray, and the plugin part of each key keeps them apart: "plugin:image|new",
// "plugin:menu|new" and "plugin:tray|new".
constexpr std::string_view kImageCommands[] = {"from_bytes", "from_path", "new", "rgba", "size"};
constexpr std::string_view kImageDefault[] = {"allow-new", "allow-from-bytes", "allow-from-path",
                                              "allow-rgba", "allow-size"};

constexpr std::string_view kMenuCommands[] = {"append",
                                              "create_default",
                                              "get",
                                              "insert",
                                              "is_checked",
                                              "is_enabled",
                                              "items",
                                              "new",
                                              "popup",
                                              "prepend",
                                              "remove",
                                              "remove_at",
                                              "set_accelerator",
                                              "set_as_app_menu",
                                              "set_as_help_menu_for_nsapp",
                                              "set_as_window_menu",
                                              "set_as_windows_menu_for_nsapp",
                                              "set_checked",
                                              "set_enabled",
                                              "set_icon",
                                              "set_text",
                                              "text"};
// The menu default set names all 22 menu commands. Its order differs from the command list, which
// matters only for the order of expanded keys before derive_access_table sorts them.
constexpr std::string_view kMenuDefault[] = {"allow-new",
                                             "allow-append",
                                             "allow-prepend",
                                             "allow-insert",
                                             "allow-remove",
                                             "allow-remove-at",
                                             "allow-items",
                                             "allow-get",
                                             "allow-popup",
                                             "allow-create-default",
                                             "allow-set-as-app-menu",
                                             "allow-set-as-window-menu",
                                             "allow-text",
                                             "allow-set-text",
                                             "allow-is-enabled",
                                             "allow-set-enabled",
                                             "allow-set-accelerator",
                                             "allow-set-as-windows-menu-for-nsapp",
                                             "allow-set-as-help-menu-for-nsapp",
                                             "allow-is-checked",
                                             "allow-set-checked",
                                             "allow-set-icon"};

constexpr std::string_view kPathCommands[] = {
    "basename", "dirname",   "extname", "is_absolute",
    "join",     "normalize", "resolve", "resolve_directory"};
// All eight path commands are granted by default.
constexpr std::string_view kPathDefault[] = {
    "allow-resolve-directory", "allow-resolve", "allow-normalize", "allow-join",
    "allow-dirname",           "allow-extname", "allow-basename",  "allow-is-absolute"};

// The resources key "plugin:resources|close" is distinct from "plugin:window|close", and the
// window one is not in the window default set.
constexpr std::string_view kResourcesCommands[] = {"close"};
constexpr std::string_view kResourcesDefault[] = {"allow-close"};

constexpr std::string_view kTrayCommands[] = {"get_by_id",
                                              "new",
                                              "remove_by_id",
                                              "set_icon",
                                              "set_icon_as_template",
                                              "set_icon_with_as_template",
                                              "set_menu",
                                              "set_show_menu_on_left_click",
                                              "set_temp_dir_path",
                                              "set_title",
                                              "set_tooltip",
                                              "set_visible"};
// All twelve tray commands are in the default set.
constexpr std::string_view kTrayDefault[] = {"allow-new",
                                             "allow-get-by-id",
                                             "allow-remove-by-id",
                                             "allow-set-icon",
                                             "allow-set-menu",
                                             "allow-set-tooltip",
                                             "allow-set-title",
                                             "allow-set-visible",
                                             "allow-set-temp-dir-path",
                                             "allow-set-icon-as-template",
                                             "allow-set-icon-with-as-template",
                                             "allow-set-show-menu-on-left-click"};

constexpr std::string_view kWebviewCommands[] = {"clear_all_browsing_data",
                                                 "create_webview",
                                                 "create_webview_window",
                                                 "get_all_webviews",
                                                 "internal_toggle_devtools",
                                                 "print",
                                                 "reparent",
                                                 "set_webview_auto_resize",
                                                 "set_webview_background_color",
                                                 "set_webview_focus",
                                                 "set_webview_position",
                                                 "set_webview_size",
                                                 "set_webview_zoom",
                                                 "webview_close",
                                                 "webview_hide",
                                                 "webview_position",
                                                 "webview_show",
                                                 "webview_size"};
// Only four of the eighteen webview commands are in the default set. Keys such as
// "plugin:webview|create_webview" or "plugin:webview|webview_close" are therefore absent from the
// table that derive_access_table builds.
constexpr std::string_view kWebviewDefault[] = {"allow-get-all-webviews", "allow-webview-position",
                                                "allow-webview-size",
                                                "allow-internal-toggle-devtools"};

constexpr std::string_view kWindowCommands[] = {"activity_name",
                                                "available_monitors",
                                                "center",
                                                "close",
                                                "create",
                                                "current_monitor",
                                                "cursor_position",
                                                "destroy",
                                                "get_all_windows",
                                                "hide",
                                                "inner_position",
                                                "inner_size",
                                                "internal_toggle_maximize",
                                                "is_always_on_top",
                                                "is_closable",
                                                "is_decorated",
                                                "is_enabled",
                                                "is_focused",
                                                "is_fullscreen",
                                                "is_maximizable",
                                                "is_maximized",
                                                "is_minimizable",
                                                "is_minimized",
                                                "is_resizable",
                                                "is_visible",
                                                "maximize",
                                                "minimize",
                                                "monitor_from_point",
                                                "outer_position",
                                                "outer_size",
                                                "primary_monitor",
                                                "request_user_attention",
                                                "scale_factor",
                                                "scene_identifier",
                                                "set_always_on_bottom",
                                                "set_always_on_top",
                                                "set_background_color",
                                                "set_badge_count",
                                                "set_badge_label",
                                                "set_closable",
                                                "set_content_protected",
                                                "set_cursor_grab",
                                                "set_cursor_icon",
                                                "set_cursor_position",
                                                "set_cursor_visible",
                                                "set_decorations",
                                                "set_effects",
                                                "set_enabled",
                                                "set_focus",
                                                "set_focusable",
                                                "set_fullscreen",
                                                "set_icon",
                                                "set_ignore_cursor_events",
                                                "set_max_size",
                                                "set_maximizable",
                                                "set_min_size",
                                                "set_minimizable",
                                                "set_overlay_icon",
                                                "set_position",
                                                "set_progress_bar",
                                                "set_resizable",
                                                "set_shadow",
                                                "set_simple_fullscreen",
                                                "set_size",
                                                "set_size_constraints",
                                                "set_skip_taskbar",
                                                "set_theme",
                                                "set_title",
                                                "set_title_bar_style",
                                                "set_visible_on_all_workspaces",
                                                "show",
                                                "start_dragging",
                                                "start_resize_dragging",
                                                "theme",
                                                "title",
                                                "toggle_maximize",
                                                "unmaximize",
                                                "unminimize"};
// The window default covers 28 of the 78 window commands: every is_ query, the size, position,
// monitor and title queries, and internal_toggle_maximize. It has no set_ command and none of
// create, close, destroy, show, hide, maximize or minimize.
constexpr std::string_view kWindowDefault[] = {
    "allow-get-all-windows",    "allow-scale-factor",
    "allow-inner-position",     "allow-outer-position",
    "allow-inner-size",         "allow-outer-size",
    "allow-is-fullscreen",      "allow-is-minimized",
    "allow-is-maximized",       "allow-is-focused",
    "allow-is-decorated",       "allow-is-resizable",
    "allow-is-maximizable",     "allow-is-minimizable",
    "allow-is-closable",        "allow-is-visible",
    "allow-is-enabled",         "allow-title",
    "allow-current-monitor",    "allow-primary-monitor",
    "allow-monitor-from-point", "allow-available-monitors",
    "allow-cursor-position",    "allow-theme",
    "allow-is-always-on-top",   "allow-activity-name",
    "allow-scene-identifier",   "allow-internal-toggle-maximize"};

// The log manifest sits outside core and is not listed in core's default set, so its key
// "plugin:log|log" is never reached from core:default and derive_access_table never grants it.
constexpr std::string_view kLogCommands[] = {"log"};
constexpr std::string_view kLogDefault[] = {"allow-log"};

// The `core` manifest has no permissions; its default set names the nine core default sets.
constexpr std::string_view kCoreDefault[] = {
    "core:path:default",      "core:event:default", "core:window:default",
    "core:webview:default",   "core:app:default",   "core:image:default",
    "core:resources:default", "core:menu:default",  "core:tray:default"};

// One row of the fixed tables. The spans view static arrays, so a row holds no storage of its own.
struct ManifestData {
  std::string_view key;
  Names commands;
  Names default_set;
};

// The manifest key is what an identifier names before its last `:`, for example "core:path" in
// "core:path:default". The core row has no commands, and its default set holds only full
// identifiers.
constexpr std::array<ManifestData, 11> kManifests = {{
    {"core", {}, kCoreDefault},
    {"core:app", kAppCommands, kAppDefault},
    {"core:event", kEventCommands, kEventDefault},
    {"core:image", kImageCommands, kImageDefault},
    {"core:menu", kMenuCommands, kMenuDefault},
    {"core:path", kPathCommands, kPathDefault},
    {"core:resources", kResourcesCommands, kResourcesDefault},
    {"core:tray", kTrayCommands, kTrayDefault},
    {"core:webview", kWebviewCommands, kWebviewDefault},
    {"core:window", kWindowCommands, kWindowDefault},
    {"log", kLogCommands, kLogDefault},
}};

// In a set or an identifier, this name selects the manifest's default set instead of a permission.
constexpr std::string_view kDefaultSetName = "default";
// Stripped from a manifest key to get the plugin part of a command key.
constexpr std::string_view kCorePrefix = "core:";
// Sets nest one level in this catalogue; the bound only stops a cycle in a hand-made one.
constexpr int kMaxSetDepth = 8;

// Maps a command to its permission suffix, for example "remove_at" to "remove-at". No command in
// the tables contains '-', so command_of_permission_name reverses this exactly.
std::string dashed(std::string_view command) {
  std::string out(command);
  for (char& c : out) {
    if (c == '_') c = '-';
  }
  return out;
}

// "core:window" gives "window", while "log" has no prefix and stays "log".
std::string plugin_of_manifest(std::string_view manifest_key) {
  if (manifest_key.starts_with(kCorePrefix)) manifest_key.remove_prefix(kCorePrefix.size());
  return std::string(manifest_key);
}

// Holds the state of one expand_permission call: keys gathers command keys in first-seen order,
// and the catalogue reference must outlive the Expansion.
struct Expansion {
  const PermissionCatalogue& catalogue;
  std::vector<std::string> keys;

  // Uses a linear duplicate check, so a permission reached twice, for example through two sets,
  // adds its key only once.
  void add_key(std::string key) {
    for (const auto& k : keys) {
      if (k == key) return;
    }
    keys.push_back(std::move(key));
  }

  // Entries containing a `:` are full identifiers, possibly into another manifest, while bare
  // names stay in the set's manifest. Each level adds one to depth: for "core:default", the core
  // set is read at depth 0, each core:<x>:default set at depth 1, and their permissions at depth
  // 2.
  Result<void> add_set(const PermissionSet& set, std::string_view manifest_key, int depth) {
    // Beyond kMaxSetDepth the whole expansion fails with this set's identifier. Any failing entry
    // likewise stops it at once, and expand_permission then discards the keys gathered so far.
    if (depth > kMaxSetDepth) return fail("permission sets nest too deeply at " + set.identifier);
    for (const auto& entry : set.permissions) {
      Result<void> r = entry.find(':') != std::string::npos
                           ? add_identifier(entry, depth + 1)
                           : add_name(manifest_key, entry, depth + 1);
      if (!r) return r;
    }
    return {};
  }

  Result<void> add_name(std::string_view manifest_key, std::string_view name, int depth) {
    const Manifest* manifest = find_manifest(catalogue, manifest_key);
    if (manifest == nullptr) return fail("no manifest " + std::string(manifest_key));
    // `default` is checked before permissions and named sets, so it takes priority over any
    // permission or set with the same name.
    if (name == kDefaultSetName) {
      if (!manifest->default_set) {
        return fail("manifest " + std::string(manifest_key) + " has no default set");
      }
      return add_set(*manifest->default_set, manifest_key, depth);
    }
    // Only a permission's allow list adds keys, so a deny- permission named in a set expands to
    // nothing. For example, "allow-join" in core:path adds "plugin:path|join".
    if (auto p = manifest->permissions.find(name); p != manifest->permissions.end()) {
      const std::string plugin = plugin_of_manifest(manifest_key);
      for (const auto& command : p->second.commands.allow) {
        add_key("plugin:" + plugin + "|" + command);
      }
      return {};
    }
    // Named sets other than the default are searched after permissions. build_catalogue adds none,
    // but a catalogue built another way may have them.
    if (auto s = manifest->permission_sets.find(name); s != manifest->permission_sets.end()) {
      return add_set(s->second, manifest_key, depth);
    }
    // The failure names both the missing permission and the manifest searched, and it stops the
    // whole expansion.
    return fail("no permission " + std::string(name) + " in manifest " + std::string(manifest_key));
  }

  Result<void> add_identifier(std::string_view identifier, int depth) {
    // Splitting at the last `:` lets manifest keys contain `:`. "core:app:allow-version" yields
    // manifest "core:app" and name "allow-version", while "core:default" yields "core" and
    // "default".
    const auto colon = identifier.rfind(':');
    if (colon == std::string_view::npos) {
      return fail("permission identifier " + std::string(identifier) + " has no manifest key");
    }
    return add_name(identifier.substr(0, colon), identifier.substr(colon + 1), depth);
  }
};

}  // namespace

// "allow-set-as-app-menu" and "deny-set-as-app-menu" both give "set_as_app_menu". A name with
// neither prefix, "default" included, gives an empty string.
std::string command_of_permission_name(std::string_view name) {
  for (std::string_view prefix : {std::string_view("allow-"), std::string_view("deny-")}) {
    if (name.starts_with(prefix)) {
      std::string out(name.substr(prefix.size()));
      for (char& c : out) {
        if (c == '-') c = '_';
      }
      return out;
    }
  }
  return {};
}

// Every manifest gets a `default` set, so add_name's missing-default failure cannot occur for this
// catalogue. core gets no permissions because its command list is empty.
PermissionCatalogue build_catalogue() {
  PermissionCatalogue catalogue;
  for (const ManifestData& data : kManifests) {
    Manifest manifest;
    manifest.default_set = PermissionSet{
        std::string(kDefaultSetName), "", {data.default_set.begin(), data.default_set.end()}};
    for (std::string_view command : data.commands) {
      const std::string allow = "allow-" + dashed(command);
      const std::string deny = "deny-" + dashed(command);
      // Both permissions are keyed by their own name. The allow one lists the command in its allow
      // list, and the deny one only in the second list, which expansion never reads.
      manifest.permissions.emplace(allow, Permission{allow, {{std::string(command)}, {}}});
      manifest.permissions.emplace(deny, Permission{deny, {{}, {std::string(command)}}});
    }
    // emplace keeps the first entry for a key, and kManifests repeats no key, so each row becomes
    // exactly one manifest.
    catalogue.emplace(std::string(data.key), std::move(manifest));
  }
  return catalogue;
}

// Returns null for an unknown key; otherwise the pointer stays valid until that entry is removed
// or the catalogue is destroyed.
const Manifest* find_manifest(const PermissionCatalogue& catalogue, std::string_view key) {
  auto it = catalogue.find(key);
  return it == catalogue.end() ? nullptr : &it->second;
}

// Returns null when either the manifest or the permission is missing. Sets are not searched, so
// "default" is never found here.
const Permission* find_permission(const PermissionCatalogue& catalogue,
                                  std::string_view manifest_key, std::string_view name) {
  const Manifest* manifest = find_manifest(catalogue, manifest_key);
  if (manifest == nullptr) return nullptr;
  auto it = manifest->permissions.find(name);
  return it == manifest->permissions.end() ? nullptr : &it->second;
}

// Returns null when the manifest is unknown or has no default set.
const PermissionSet* find_default_set(const PermissionCatalogue& catalogue,
                                      std::string_view manifest_key) {
  const Manifest* manifest = find_manifest(catalogue, manifest_key);
  if (manifest == nullptr || !manifest->default_set) return nullptr;
  return &*manifest->default_set;
}

Result<std::vector<std::string>> expand_permission(const PermissionCatalogue& catalogue,
                                                   std::string_view identifier) {
  // Each call starts from an empty key list. The identifier goes through add_identifier, so a bare
  // name without `:` fails with "has no manifest key".
  Expansion expansion{catalogue, {}};
  if (auto r = expansion.add_identifier(identifier, 0); !r) return std::unexpected(r.error());
  // The keys come back in expansion order, not sorted. derive_access_table sorts them itself.
  return std::move(expansion.keys);
}

}  // namespace corvane::capabilities
