#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "window_shell/access/permission_model.h"

namespace quarn::context {

using CommandNames = std::initializer_list<std::string_view>;
using References = std::initializer_list<std::string_view>;

// "set_always_on_top" → "set-always-on-top": permission identifiers never contain "_".
std::string permission_suffix(std::string_view command);

// A permission that allows (or denies) exactly the listed commands and carries no scope.
shell::PermissionDef allowing(std::string identifier, CommandNames commands);
shell::PermissionDef denying(std::string identifier, CommandNames commands);

// Inserts a permission under its own identifier.
void add_permission(shell::PermissionCatalog& catalogue, shell::PermissionDef permission);

// Inserts "allow-<command>" and "deny-<command>" for every command.
void add_standard_pairs(shell::PermissionCatalog& catalogue, CommandNames commands);

// A group with the empty description, as every group of the catalogues has.
shell::PermissionGroup make_group(std::string identifier, References members);

// A catalogue made of the standard pairs of its commands and its default group.
shell::PermissionCatalog standard_catalogue(CommandNames commands, References default_members);

}  // namespace quarn::context
