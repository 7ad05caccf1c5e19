#pragma once
// The start-up scripts every page runs before its own: the shell flag and bridge object first,
// then the bundle that fills the object in. The web view's own `ipc` script is the backend's.
#include <string>
#include <string_view>
#include <vector>

#include "capabilities/origin.hpp"

namespace corvane::bridge {

// Frozen global of the event script, shared with the shell's `event` plugin.
inline constexpr std::string_view kEventsObject = "__CORVANE_EVENTS__";

struct PageScriptValues {
  std::string invoke_key;
  std::string os_name;  // "linux" here, "windows" on Windows
  // How pages address custom schemes; on Windows the web view serves them over plain http.
  capabilities::SchemeForm form = capabilities::SchemeForm::SchemeHost;
  bool freeze_prototype = false;
};

// One script of the bundle (or the first script), already given its values.
struct PageScriptPart {
  std::string_view name;  // the file it comes from, without ".js"
  std::string text;
};

// In page order: "init", then the bundle's parts ("freeze_prototype" only when asked for,
// "pattern", "transport", "core", "event").
std::vector<PageScriptPart> page_script_parts(const PageScriptValues& values);

// The scripts to register, in order: the init script, then the bundle (its parts joined).
std::vector<std::string> page_start_scripts(const PageScriptValues& values);

}  // namespace corvane::bridge
