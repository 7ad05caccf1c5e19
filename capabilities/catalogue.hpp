#pragma once
// The permission catalogue: every permission a capability can grant over the shell's built-in
// command families. Fixed data, built once and then owned by the access authority.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/error.hpp"

namespace corvane::capabilities {

// Ordered by the bytes of the keys: std::less<std::string> compares as unsigned bytes.
template <class V>
using NameMap = std::map<std::string, V, std::less<>>;

struct PermissionSet {
  std::string identifier;
  std::string description;
  std::vector<std::string> permissions;  // in stored order
};

struct CommandLists {
  std::vector<std::string> allow;
  std::vector<std::string> deny;
};

struct ScopeLists {
  std::vector<nlohmann::json> allow;
  std::vector<nlohmann::json> deny;
};

struct Permission {
  std::string identifier;
  CommandLists commands;
  // Empty throughout this program's catalogue; carried so the model is complete.
  std::optional<std::string> description = std::nullopt;
  std::optional<ScopeLists> scope = std::nullopt;
  std::optional<std::vector<std::string>> platforms = std::nullopt;
  std::optional<std::uint64_t> version = std::nullopt;
};

struct Manifest {
  std::optional<PermissionSet> default_set;
  NameMap<Permission> permissions;
  NameMap<PermissionSet> permission_sets;
  std::optional<nlohmann::json> global_scope_schema;
};

// Manifest key ("core", "core:window", "log", ...) -> manifest.
using PermissionCatalogue = NameMap<Manifest>;

// The program's catalogue: 11 manifests, 328 permissions.
PermissionCatalogue build_catalogue();

const Manifest* find_manifest(const PermissionCatalogue& catalogue, std::string_view key);
const Permission* find_permission(const PermissionCatalogue& catalogue,
                                  std::string_view manifest_key, std::string_view name);
const PermissionSet* find_default_set(const PermissionCatalogue& catalogue,
                                      std::string_view manifest_key);

// The command name a permission name stands for: "allow-inner-size" -> "inner_size".
std::string command_of_permission_name(std::string_view permission_name);

// Expands a permission identifier ("core:window:default", "core:app:allow-version") into the
// command keys its allow lists reach, each key once, in first-reached order. Fails when the
// identifier names no manifest, permission or set, or when sets nest too deeply (a cycle).
Result<std::vector<std::string>> expand_permission(const PermissionCatalogue& catalogue,
                                                   std::string_view identifier);

}  // namespace corvane::capabilities
