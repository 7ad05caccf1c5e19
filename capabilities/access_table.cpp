/*
 * Builds the program's access table from the catalogue and answers lookups against it.
 * derive_access_table expands `core:default` into sorted command keys, each with one local-only
 * grant for the window pattern `main`. resolve_access checks denials first, then filters a key's
 * grants by origin and labels through entry_matches and context_matches.
 */
#include "capabilities/access_table.hpp"

#include <algorithm>

namespace corvane::capabilities {
namespace {

constexpr std::string_view kCoreDefault = "core:default";
constexpr std::string_view kMainWindow = "main";

bool any_matches(const std::vector<GlobPattern>& patterns, std::string_view label) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const GlobPattern& p) { return p.matches(label); });
}

bool entry_matches(const ResolvedEntry& entry, std::string_view window_label,
                   std::string_view webview_label, const RequestOrigin& origin) {
  // Either label is enough to match. An empty pattern list matches nothing, so the entries built
  // here match by window only.
  return context_matches(entry.context, origin) &&
         (any_matches(entry.webviews, webview_label) || any_matches(entry.windows, window_label));
}

}  // namespace

Result<AccessTable> derive_access_table(const PermissionCatalogue& catalogue) {
  auto keys = expand_permission(catalogue, kCoreDefault);
  if (!keys) return std::unexpected(keys.error());
  auto main = GlobPattern::compile(kMainWindow);
  if (!main) return std::unexpected(main.error());
  // Expansion has already dropped duplicates, so once sorted the keys are unique and each insert
  // can use the end as its hint.
  std::sort(keys->begin(), keys->end());
  AccessTable table;
  for (auto& key : *keys) {
    std::vector<ResolvedEntry> entries;
    entries.push_back(ResolvedEntry{LocalContext{}, {*main}, {}, std::nullopt});
    table.allowed.emplace_hint(table.allowed.end(), std::move(key), std::move(entries));
  }
  return table;
}

AccessTable build_access_table(const PermissionCatalogue& catalogue) {
  auto table = derive_access_table(catalogue);
  return table ? std::move(*table) : AccessTable{};
}

bool context_matches(const ExecutionContext& context, const RequestOrigin& origin) {
  if (std::holds_alternative<LocalContext>(context)) return origin.local;
  const auto& remote = std::get<RemoteContext>(context);
  // A remote grant needs a remote request with a page address and a pattern that accepts that
  // address; if either pointer is missing, the grant is refused.
  return !origin.local && origin.page != nullptr && remote.pattern != nullptr &&
         remote.pattern->test(*origin.page);
}

Grants resolve_access(const AccessTable& table, std::string_view key, std::string_view window_label,
                      std::string_view webview_label, const RequestOrigin& origin) {
  // A denial checks only its context, not the window or web view labels, and ends the lookup with
  // no grants.
  if (!table.denied.empty()) {
    if (auto denied = table.denied.find(key); denied != table.denied.end()) {
      for (const auto& entry : denied->second) {
        if (context_matches(entry.context, origin)) return Grants();
      }
    }
  }
  auto allowed = table.allowed.find(key);
  if (allowed == table.allowed.end()) return Grants();
  const auto& entries = allowed->second;
  // Matches are counted first, so the all-match case returns a pointer to the stored list, and
  // only a partial match copies entries.
  std::size_t kept = 0;
  for (const auto& entry : entries) {
    kept += entry_matches(entry, window_label, webview_label, origin) ? 1 : 0;
  }
  if (kept == entries.size()) return entries.empty() ? Grants() : Grants(&entries);
  if (kept == 0) return Grants();
  std::vector<ResolvedEntry> some;
  some.reserve(kept);
  for (const auto& entry : entries) {
    if (entry_matches(entry, window_label, webview_label, origin)) some.push_back(entry);
  }
  return Grants(std::move(some));
}

}  // namespace corvane::capabilities
