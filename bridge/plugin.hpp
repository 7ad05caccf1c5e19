#pragma once
// The bridge reaches commands through these interfaces; the shell fills the registry with its
// plugins.
#include <string_view>
#include <vector>

#include "bridge/request.hpp"
#include "capabilities/access_table.hpp"

namespace corvane::bridge {

// Where a dispatched request came from, and the grants that let it through.
struct CommandContext {
  std::string_view window_label;
  std::string_view webview_label;
  const std::vector<capabilities::ResolvedEntry>* grants = nullptr;  // null when none was needed
};

class Plugin {
 public:
  virtual ~Plugin() = default;
  virtual std::string_view name() const = 0;
  virtual bool answers(std::string_view command) const = 0;
  // Runs a command this plugin answers; `respond` is called exactly once, now or later.
  virtual void invoke(std::string_view command, InvokeRequest request, const CommandContext& ctx,
                      Responder respond) = 0;
};

class PluginRegistry {
 public:
  virtual ~PluginRegistry() = default;
  virtual Plugin* find(std::string_view name) const = 0;
};

}  // namespace corvane::bridge
