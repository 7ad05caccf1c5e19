// The `menu` plugin: this program shows no menus, so every menu command that a page may ask for
// answers a failure that says so.
#include "shell/plugins/command_table.hpp"
#include "shell/plugins/core_plugins.hpp"

namespace corvane::shell {
namespace {

using bridge::Answer;

// Every listed command runs no_menus. answers() is therefore true for each name, while invoke
// always replies with a failure.
class MenuPlugin final : public TablePlugin<MenuPlugin> {
 public:
  MenuPlugin();

  // The failure names the command that was called, for example "Command popup is not available:
  // this program shows no menus".
  static Result<Answer> no_menus(MenuPlugin&, const CommandCall& call) {
    return fail("Command " + std::string(call.command) +
                " is not available: this program shows no menus");
  }
};

// Listing each name makes it an answered command. A name left out would fail as "Command ... not
// found" instead of giving the no-menus reason.
constexpr CommandEntry<MenuPlugin> kMenuCommands[] = {
    {"append", &MenuPlugin::no_menus},
    {"create_default", &MenuPlugin::no_menus},
    {"get", &MenuPlugin::no_menus},
    {"insert", &MenuPlugin::no_menus},
    {"is_checked", &MenuPlugin::no_menus},
    {"is_enabled", &MenuPlugin::no_menus},
    {"items", &MenuPlugin::no_menus},
    {"new", &MenuPlugin::no_menus},
    {"popup", &MenuPlugin::no_menus},
    {"prepend", &MenuPlugin::no_menus},
    {"remove", &MenuPlugin::no_menus},
    {"remove_at", &MenuPlugin::no_menus},
    {"set_accelerator", &MenuPlugin::no_menus},
    {"set_as_app_menu", &MenuPlugin::no_menus},
    {"set_as_help_menu_for_nsapp", &MenuPlugin::no_menus},
    {"set_as_window_menu", &MenuPlugin::no_menus},
    {"set_as_windows_menu_for_nsapp", &MenuPlugin::no_menus},
    {"set_checked", &MenuPlugin::no_menus},
    {"set_enabled", &MenuPlugin::no_menus},
    {"set_icon", &MenuPlugin::no_menus},
    {"set_text", &MenuPlugin::no_menus},
    {"text", &MenuPlugin::no_menus},
};

MenuPlugin::MenuPlugin() : TablePlugin("menu", kMenuCommands) {}

}  // namespace

std::unique_ptr<bridge::Plugin> make_menu_plugin() {
  return std::make_unique<MenuPlugin>();
}

}  // namespace corvane::shell
