#pragma once
// The access authority: owns the permission catalogue and the access table behind one lock,
// held only while a request is resolved.
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "capabilities/access_table.hpp"
#include "capabilities/catalogue.hpp"
#include "capabilities/origin.hpp"

namespace corvane::capabilities {

class AccessAuthority {
 public:
  AccessAuthority(PermissionCatalogue&& catalogue, AccessTable&& table);
  AccessAuthority(const AccessAuthority&) = delete;
  AccessAuthority& operator=(const AccessAuthority&) = delete;

  // What one lock round gives the gate: the grants (empty when refused) and the flag.
  struct Decision {
    Grants grants;
    bool app_command_rules = false;
  };
  Decision decide(std::string_view key, std::string_view window_label,
                  std::string_view webview_label, const RequestOrigin& origin) const;

  std::optional<std::vector<ResolvedEntry>> resolve(std::string_view key,
                                                    std::string_view window_label,
                                                    std::string_view webview_label,
                                                    const Origin& origin) const;
  bool app_command_rules() const;

  // Never read when deciding; kept so the definition stays whole and can be checked.
  const PermissionCatalogue& catalogue() const { return catalogue_; }

 private:
  mutable std::mutex mutex_;
  const PermissionCatalogue catalogue_;
  const AccessTable table_;
};

}  // namespace corvane::capabilities
