#pragma once
// The access table: which command keys are granted or denied, to which windows, web views and
// origins. Built once from the permission catalogue, never changed afterwards.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "capabilities/catalogue.hpp"
#include "capabilities/glob.hpp"
#include "capabilities/url_pattern.hpp"
#include "config/url.hpp"

namespace corvane::capabilities {

struct LocalContext {};
struct RemoteContext {
  std::shared_ptr<const UrlPattern> pattern;  // keeps its source text
};
using ExecutionContext = std::variant<LocalContext, RemoteContext>;

// One grant (or denial) of one command key.
struct ResolvedEntry {
  ExecutionContext context;
  std::vector<GlobPattern> windows;
  std::vector<GlobPattern> webviews;
  std::optional<std::uint64_t> scope_id;
};

struct Scope {
  std::vector<nlohmann::json> allow;
  std::vector<nlohmann::json> deny;
};

using EntryMap = NameMap<std::vector<ResolvedEntry>>;

struct AccessTable {
  EntryMap allowed;
  EntryMap denied;
  std::map<std::uint64_t, Scope> command_scopes;
  NameMap<Scope> global_scopes;
  bool app_command_rules = false;
};

// The program's table: every key of the `core` default set, each granted to local content in the
// window `main`. Derived from `catalogue`; fails when the catalogue lacks what the set names.
Result<AccessTable> derive_access_table(const PermissionCatalogue& catalogue);
// The same, for callers that cannot act on a failure: a catalogue that cannot be expanded yields
// an empty table, which grants nothing.
AccessTable build_access_table(const PermissionCatalogue& catalogue);

// The request as Resolve sees it: a remote origin carries the page's address.
struct RequestOrigin {
  bool local = false;
  const Url* page = nullptr;  // set when remote
};

// The entries that grant a request. Points at the stored list when every entry matched (always,
// in this program), so deciding copies nothing.
class Grants {
 public:
  Grants() = default;
  explicit Grants(const std::vector<ResolvedEntry>* all) : all_(all) {}
  explicit Grants(std::vector<ResolvedEntry> some) : some_(std::move(some)) {}

  explicit operator bool() const { return all_ != nullptr || !some_.empty(); }
  const std::vector<ResolvedEntry>& entries() const { return all_ != nullptr ? *all_ : some_; }

 private:
  const std::vector<ResolvedEntry>* all_ = nullptr;
  std::vector<ResolvedEntry> some_;
};

bool context_matches(const ExecutionContext& context, const RequestOrigin& origin);

// A matching denial wins; otherwise the granted entries whose context matches the origin and
// whose web view or window patterns match the labels, in stored order. Empty when refused.
Grants resolve_access(const AccessTable& table, std::string_view key, std::string_view window_label,
                      std::string_view webview_label, const RequestOrigin& origin);

}  // namespace corvane::capabilities
