/*
 * Builds permission catalogues from command names. Each command gets an allow permission and a
 * deny permission named after it. standard_catalogue adds a default group whose members are
 * references and are not checked here. Every permission is keyed by its own identifier, so a later
 * insertion with the same identifier replaces the earlier one.
 */
#include "src/context/access/standard_permissions.h"

#include <algorithm>
#include <utility>

namespace quarn::context {

namespace {

std::vector<std::string> to_strings(CommandNames names) { return {names.begin(), names.end()}; }

}  // namespace

std::string permission_suffix(std::string_view command) {
  std::string suffix(command);
  std::replace(suffix.begin(), suffix.end(), '_', '-');
  return suffix;
}

shell::PermissionDef allowing(std::string identifier, CommandNames commands) {
  shell::PermissionDef permission;
  permission.identifier = std::move(identifier);
  permission.allowed_commands = to_strings(commands);
  return permission;
}

shell::PermissionDef denying(std::string identifier, CommandNames commands) {
  shell::PermissionDef permission;
  permission.identifier = std::move(identifier);
  permission.denied_commands = to_strings(commands);
  return permission;
}

void add_permission(shell::PermissionCatalog& catalogue, shell::PermissionDef permission) {
  // The identifier is copied first because the same call moves the permission, and the order in
  // which the arguments are evaluated is unspecified.
  auto identifier = permission.identifier;
  catalogue.permissions.insert_or_assign(std::move(identifier), std::move(permission));
}

void add_standard_pairs(shell::PermissionCatalog& catalogue, CommandNames commands) {
  // For "set_always_on_top" this inserts "allow-set-always-on-top" and "deny-set-always-on-top",
  // and each of them names the command with its underscores intact.
  for (const auto command : commands) {
    const auto suffix = permission_suffix(command);
    add_permission(catalogue, allowing("allow-" + suffix, {command}));
    add_permission(catalogue, denying("deny-" + suffix, {command}));
  }
}

shell::PermissionGroup make_group(std::string identifier, References members) {
  return {std::move(identifier), "", {members.begin(), members.end()}};
}

shell::PermissionCatalog standard_catalogue(CommandNames commands, References default_members) {
  shell::PermissionCatalog catalogue;
  add_standard_pairs(catalogue, commands);
  catalogue.default_group =
      make_group(std::string(shell::default_group_identifier), default_members);
  return catalogue;
}

}  // namespace quarn::context
