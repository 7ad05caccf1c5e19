/*
 * Decides for each bridge request whether it is dropped, refused or dispatched, and then acts on
 * that decision. Gate::decide checks the invoke key, asks the AccessAuthority for grants, splits
 * the command key and looks the plugin up in the registry. handle turns the decision into a
 * diagnostic line, a plugin invocation, or a failure answer whose text comes from refusal_text.
 * The decision's string views point into the key passed to decide, so it must not outlive that
 * key.
 */
#include "bridge/gate.hpp"

#include <ostream>

#include "bridge/invoke_key.hpp"
#include "bridge/names.hpp"

namespace corvane::bridge {
namespace {

constexpr std::string_view kPluginPrefix = "plugin:";

}  // namespace

// For example `plugin:fs|read` gives {true, "fs", "read"}, `plugin:fs` gives {true, "fs", ""},
// `plugin:fs|read|x` gives command "read", and `greet` gives an app command with empty views.
CommandKey split_command_key(std::string_view key) {
  if (!key.starts_with(kPluginPrefix)) return {};
  const std::string_view rest = key.substr(kPluginPrefix.size());
  const std::size_t bar = rest.find('|');
  if (bar == std::string_view::npos) return {true, rest, {}};
  std::string_view command = rest.substr(bar + 1);
  // Pieces after a second `|` take no part in dispatch.
  command = command.substr(0, command.find('|'));
  return {true, rest.substr(0, bar), command};
}

// NotAllowed and AppCommandNotFound quote the whole key; the other two name only the plugin or
// command piece.
std::string refusal_text(const GateDecision& decision, std::string_view key) {
  using Kind = GateDecision::Kind;
  switch (decision.kind) {
    case Kind::NotAllowed:
      return "Command " + std::string(key) + " not allowed by ACL";
    case Kind::PluginNotFound:
      return "plugin " + std::string(decision.plugin_name) + " not found";
    case Kind::CommandNotFound:
      return "Command " + std::string(decision.command) + " not found";
    case Kind::AppCommandNotFound:
      return "Command " + std::string(key) + " not found";
    case Kind::Drop:
    case Kind::Dispatch:
      break;
  }
  return {};
}

Gate::Gate(const capabilities::AccessAuthority& authority, const PluginRegistry& plugins,
           std::string invoke_key, capabilities::OriginRules origin_rules,
           std::ostream& diagnostics)
    : authority_(authority),
      plugins_(plugins),
      invoke_key_(std::move(invoke_key)),
      origin_rules_(std::move(origin_rules)),
      diagnostics_(diagnostics) {}

GateDecision Gate::decide(std::string_view key, const Url& page, std::string_view invoke_key,
                          std::string_view window_label, std::string_view webview_label) const {
  using Kind = GateDecision::Kind;
  GateDecision decision;
  // Only a page that is not local passes its URL on to the authority below.
  const bool local = capabilities::is_local_page(page, origin_rules_);
  // The decision starts as Drop, so returning it unchanged drops the request.
  if (!invoke_keys_equal(invoke_key, invoke_key_)) return decision;  // Drop

  const capabilities::RequestOrigin origin{local, local ? nullptr : &page};
  auto [grants, app_command_rules] = authority_.decide(key, window_label, webview_label, origin);

  const CommandKey parts = split_command_key(key);
  // A grant is required for plugin commands, for any request from a page that is not local, and
  // for app commands that have command rules. Only a local page's rule-free app command passes
  // without one, and it still ends as AppCommandNotFound. The fetch command is exempt, so queued
  // data can always be fetched.
  const bool needs_grant = parts.plugin_command || !local || app_command_rules;
  if (needs_grant && !grants && key != kFetchCommandKey) {
    decision.kind = Kind::NotAllowed;
    return decision;
  }
  decision.grants = std::move(grants);
  if (!parts.plugin_command) {
    // The application defines no commands of its own.
    decision.kind = Kind::AppCommandNotFound;
    return decision;
  }
  decision.plugin_name = parts.plugin;
  decision.command = parts.command;
  Plugin* plugin = plugins_.find(parts.plugin);
  if (plugin == nullptr) {
    decision.kind = Kind::PluginNotFound;
  } else if (!plugin->answers(parts.command)) {
    decision.kind = Kind::CommandNotFound;
  } else {
    decision.kind = Kind::Dispatch;
    decision.plugin = plugin;
  }
  return decision;
}

void Gate::handle(InvokeRequest request, std::string_view window_label,
                  std::string_view webview_label, Responder respond) const {
  GateDecision decision =
      decide(request.cmd, request.url, request.invoke_key, window_label, webview_label);
  switch (decision.kind) {
    case GateDecision::Kind::Drop:
      // Nothing from the request is echoed: the line must never carry a key.
      diagnostics_ << "corvane: dropped a bridge request with a wrong invoke key" << std::endl;
      return;
    case GateDecision::Kind::Dispatch: {
      const std::string command(decision.command);  // the request moves on; keep our own copy
      const CommandContext context{window_label, webview_label,
                                   decision.grants ? &decision.grants.entries() : nullptr};
      decision.plugin->invoke(command, std::move(request), context, std::move(respond));
      return;
    }
    default:
      // The key comes as the page sent it and may not be valid UTF-8: such bytes are replaced
      // rather than allowed to make the JSON writer throw.
      respond(Answer{Answer::Kind::Failure,
                     Json(refusal_text(decision, request.cmd))
                         .dump(-1, ' ', false, Json::error_handler_t::replace),
                     {}});
      return;
  }
}

}  // namespace corvane::bridge
