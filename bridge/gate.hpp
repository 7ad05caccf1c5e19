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

class Gate {
 public:
  // `diagnostics` receives the one line written for a request with a wrong invoke key.
  Gate(const capabilities::AccessAuthority& authority, const PluginRegistry& plugins,
       std::string invoke_key, capabilities::OriginRules origin_rules, std::ostream& diagnostics);

  // Decides one request: drops it (a wrong invoke key; `respond` is never called), refuses it, or
  // dispatches it to a plugin. Runs on the web view's thread.
  void handle(InvokeRequest request, std::string_view window_label, std::string_view webview_label,
              Responder respond) const;

  const std::string& invoke_key() const { return invoke_key_; }

 private:
  const capabilities::AccessAuthority& authority_;
  const PluginRegistry& plugins_;
  std::string invoke_key_;
  capabilities::OriginRules origin_rules_;
  std::ostream& diagnostics_;
};

}  // namespace corvane::bridge
