#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarn::shell {

// A scope value is JSON-shaped: boolean, number, text, list, or an object whose keys stay sorted.
// Every value in use is an object with one entry, "url" or "path", holding a pattern text.
using ScopeValue = nlohmann::json;

// One grantable permission of a catalogue.
struct PermissionDef {
  std::string identifier;
  std::vector<std::string> allowed_commands;
  std::vector<std::string> denied_commands;
  std::optional<std::vector<ScopeValue>> scope_allow;
  std::optional<std::vector<ScopeValue>> scope_deny;
  std::optional<std::string> description;
  std::optional<std::vector<std::string>> platforms;
  std::optional<std::uint64_t> version;
};

// A named set of permission references ("read-meta", "core:window:default").
struct PermissionGroup {
  std::string identifier;
  std::string description;
  std::vector<std::string> members;
};

// Everything a plugin or built-in service of the window shell can grant.
struct PermissionCatalog {
  std::optional<PermissionGroup> default_group;
  std::map<std::string, PermissionDef, std::less<>> permissions;
  std::map<std::string, PermissionGroup, std::less<>> groups;
  std::optional<nlohmann::json> global_scope_schema;

  const PermissionDef* find_permission(std::string_view identifier) const;
  const PermissionGroup* find_group(std::string_view identifier) const;
};

// Catalogues by name: "core", "core:window", …, "fs", "http", "opener".
using CatalogueMap = std::map<std::string, PermissionCatalog, std::less<>>;

const PermissionCatalog* find_catalogue(const CatalogueMap& catalogues, std::string_view name);

inline constexpr std::string_view default_group_identifier = "default";

}  // namespace quarn::shell
