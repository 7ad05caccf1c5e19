/*
 * Serialises every read of the table behind mutex_. decide gives the grants and the
 * app_command_rules flag from one lock round, while resolve returns a copied list.
 */
#include "capabilities/authority.hpp"

namespace corvane::capabilities {

AccessAuthority::AccessAuthority(PermissionCatalogue&& catalogue, AccessTable&& table)
    : catalogue_(std::move(catalogue)), table_(std::move(table)) {}

AccessAuthority::Decision AccessAuthority::decide(std::string_view key,
                                                  std::string_view window_label,
                                                  std::string_view webview_label,
                                                  const RequestOrigin& origin) const {
  std::lock_guard lock(mutex_);
  // Grants may point into table_. table_ is const and owned here, so that pointer stays valid
  // after the lock is released, for as long as the authority lives.
  return {resolve_access(table_, key, window_label, webview_label, origin),
          table_.app_command_rules};
}

std::optional<std::vector<ResolvedEntry>> AccessAuthority::resolve(std::string_view key,
                                                                   std::string_view window_label,
                                                                   std::string_view webview_label,
                                                                   const Origin& origin) const {
  // The Origin is converted before locking, so only resolve_access runs under the lock.
  const RequestOrigin request{origin.is_local(), origin.remote_url()};
  std::lock_guard lock(mutex_);
  Grants grants = resolve_access(table_, key, window_label, webview_label, request);
  if (!grants) return std::nullopt;
  return grants.entries();
}

bool AccessAuthority::app_command_rules() const {
  std::lock_guard lock(mutex_);
  return table_.app_command_rules;
}

}  // namespace corvane::capabilities
