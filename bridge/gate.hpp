#pragma once
// The access gate: every bridge request passes here before any command runs.
#include <iosfwd>
#include <string>
#include <string_view>

#include "bridge/plugin.hpp"
#include "bridge/request.hpp"
#include "capabilities/authority.hpp"
#include "capabilities/origin.hpp"

namespace corvane::bridge {

// A command key taken apart for dispatch: `plugin:<plugin>|<command>[|...]`, or an app command.
struct CommandKey {
  bool plugin_command = false;
  std::string_view plugin;   // empty for an app command
  std::string_view command;  // empty when the plugin key has no `|`
};
CommandKey split_command_key(std::string_view key);

// What the gate does with one request, before anything runs. Views point into the key.
struct GateDecision {
  enum class Kind {
    Drop,                // wrong invoke key: no answer at all
    NotAllowed,          // "Command <key> not allowed by ACL"
    PluginNotFound,      // "plugin <name> not found"
    CommandNotFound,     // "Command <command> not found"
    AppCommandNotFound,  // "Command <key> not found"
    Dispatch,
  };
  Kind kind = Kind::Drop;
  Plugin* plugin = nullptr;  // Dispatch
  std::string_view plugin_name;
  std::string_view command;
  capabilities::Grants grants;  // empty when none was found
};

// The failure text a refused decision answers with; empty for Drop and Dispatch.
std::string refusal_text(const GateDecision& decision, std::string_view key);

class Gate {
 public:
  // `diagnostics` receives the one line written for a request with a wrong invoke key.
  Gate(const capabilities::AccessAuthority& authority, const PluginRegistry& plugins,
       std::string invoke_key, capabilities::OriginRules origin_rules, std::ostream& diagnostics);

  // Decides one request: drops it (a wrong invoke key; `respond` is never called), refuses it, or
  // dispatches it to a plugin. Runs on the web view's thread.
  void handle(InvokeRequest request, std::string_view window_label, std::string_view webview_label,
              Responder respond) const;

  // The decision alone, with no answer sent and nothing written.
  GateDecision decide(std::string_view key, const Url& page, std::string_view invoke_key,
                      std::string_view window_label, std::string_view webview_label) const;

  const std::string& invoke_key() const { return invoke_key_; }

 private:
  const capabilities::AccessAuthority& authority_;
  const PluginRegistry& plugins_;
  std::string invoke_key_;
  capabilities::OriginRules origin_rules_;
  std::ostream& diagnostics_;
};

}  // namespace corvane::bridge
