/*
 * Builds the file-system catalogue in layers. First come allow/deny pairs per command, then
 * command bundles, two app-directory permissions and three permissions that list no commands.
 * After them, each base directory adds three path scopes and six groups, each group pairing a
 * bundle with a scope. The default set combines the app-directory creation and recursive-reading
 * permissions with the deny-default group.
 */
#include "src/context/access/fs_catalogue.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "src/context/access/standard_permissions.h"

namespace quarn::context {

namespace {

// A directory family's name and the path variables its scopes cover.
struct BaseDirectory {
  std::string_view name;
  std::vector<std::string_view> variables;
};

std::vector<BaseDirectory> base_directories() {
  // Twenty-five families; only "app" spans several variables, the five app-specific ones, so
  // scope-app covers all of them at once.
  return {
      {"app", {"$APPCONFIG", "$APPDATA", "$APPLOCALDATA", "$APPCACHE", "$APPLOG"}},
      {"appcache", {"$APPCACHE"}},
      {"appconfig", {"$APPCONFIG"}},
      {"appdata", {"$APPDATA"}},
      {"applocaldata", {"$APPLOCALDATA"}},
      {"applog", {"$APPLOG"}},
      {"audio", {"$AUDIO"}},
      {"cache", {"$CACHE"}},
      {"config", {"$CONFIG"}},
      {"data", {"$DATA"}},
      {"desktop", {"$DESKTOP"}},
      {"document", {"$DOCUMENT"}},
      {"download", {"$DOWNLOAD"}},
      {"exe", {"$EXE"}},
      {"font", {"$FONT"}},
      {"home", {"$HOME"}},
      {"localdata", {"$LOCALDATA"}},
      {"log", {"$LOG"}},
      {"picture", {"$PICTURE"}},
      {"public", {"$PUBLIC"}},
      {"resource", {"$RESOURCE"}},
      {"runtime", {"$RUNTIME"}},
      {"temp", {"$TEMP"}},
      {"template", {"$TEMPLATE"}},
      {"video", {"$VIDEO"}},
  };
}

void add_command_permissions(shell::PermissionCatalog& catalogue) {
  add_standard_pairs(catalogue, {"copy_file",
                                 "create",
                                 "exists",
                                 "fstat",
                                 "ftruncate",
                                 "lstat",
                                 "mkdir",
                                 "open",
                                 "read",
                                 "read_dir",
                                 "read_file",
                                 "read_text_file",
                                 "read_text_file_lines",
                                 "read_text_file_lines_next",
                                 "remove",
                                 "rename",
                                 "seek",
                                 "size",
                                 "start_accessing_security_scoped_resource",
                                 "stat",
                                 "stop_accessing_security_scoped_resource",
                                 "truncate",
                                 "unwatch",
                                 "watch",
                                 "write",
                                 "write_file",
                                 "write_text_file"});
  // Reading lines needs the follow-up command, writing a file needs a handle: the allow sides
  // cover more than their deny twins.
  add_permission(catalogue, allowing("allow-read-text-file-lines",
                                     {"read_text_file_lines", "read_text_file_lines_next"}));
  add_permission(catalogue, allowing("allow-write-file", {"write_file", "open", "write"}));
}

void add_bundle_permissions(shell::PermissionCatalog& catalogue) {
  // Bundles list commands only and carry no paths; the directory groups below pair them with
  // scopes. read-all is read-files plus read_dir, watch and unwatch, and size is in neither.
  add_permission(catalogue,
                 allowing("read-all", {"read_dir", "read_file", "read", "open", "read_text_file",
                                       "read_text_file_lines", "read_text_file_lines_next", "seek",
                                       "stat", "lstat", "fstat", "exists", "watch", "unwatch"}));
  // read-meta is read-dirs plus size.
  add_permission(catalogue,
                 allowing("read-dirs", {"read_dir", "stat", "lstat", "fstat", "exists"}));
  add_permission(catalogue,
                 allowing("read-files", {"read_file", "read", "open", "read_text_file",
                                         "read_text_file_lines", "read_text_file_lines_next",
                                         "seek", "stat", "lstat", "fstat", "exists"}));
  add_permission(catalogue,
                 allowing("read-meta", {"read_dir", "stat", "lstat", "fstat", "exists", "size"}));
  // write-all is write-files plus mkdir.
  add_permission(catalogue, allowing("write-all", {"mkdir", "create", "copy_file", "remove",
                                                   "rename", "truncate", "ftruncate", "write",
                                                   "write_file", "write_text_file"}));
  add_permission(catalogue,
                 allowing("write-files", {"create", "copy_file", "remove", "rename", "truncate",
                                          "ftruncate", "write", "write_file", "write_text_file"}));
}

// The names of two scope permissions stand in these command lists as if they were commands: they
// become grant keys that no command answers and bring no path values with them.
void add_app_directory_permissions(shell::PermissionCatalog& catalogue) {
  add_permission(catalogue, allowing("create-app-specific-dirs", {"mkdir", "scope-app-index"}));
  add_permission(catalogue,
                 allowing("read-app-specific-dirs-recursive",
                          {"read_dir", "read_file", "read_text_file", "read_text_file_lines",
                           "read_text_file_lines_next", "exists", "scope-app-recursive"}));
}

void add_empty_permissions(shell::PermissionCatalog& catalogue) {
  // These list no commands; the grant builder treats a permission with neither allowed nor denied
  // commands as scope-only.
  add_permission(catalogue, allowing("scope", {}));
  add_permission(catalogue, allowing("deny-webview-data-linux", {}));
  add_permission(catalogue, allowing("deny-webview-data-windows", {}));
}

shell::ScopeValue path_value(std::string pattern) { return {{"path", std::move(pattern)}}; }

// Each variable contributes itself and, when a suffix is given, itself followed by the suffix.
shell::PermissionDef scope_permission(std::string identifier, const BaseDirectory& directory,
                                      std::string_view suffix) {
  std::vector<shell::ScopeValue> values;
  for (const auto variable : directory.variables) {
    values.push_back(path_value(std::string(variable)));
    if (!suffix.empty()) values.push_back(path_value(std::string(variable) + std::string(suffix)));
  }
  shell::PermissionDef permission;
  permission.identifier = std::move(identifier);
  permission.scope_allow = std::move(values);
  return permission;
}

void add_directory_family(shell::PermissionCatalog& catalogue, const BaseDirectory& directory) {
  const std::string base(directory.name);
  const auto scope = "scope-" + base;
  const auto scope_index = scope + "-index";
  const auto scope_recursive = scope + "-recursive";
  add_permission(catalogue, scope_permission(scope, directory, "/*"));
  add_permission(catalogue, scope_permission(scope_index, directory, ""));
  add_permission(catalogue, scope_permission(scope_recursive, directory, "/**"));

  // Each group joins a bundle with one scope; e.g. allow-home-read is read-all plus scope-home.
  // Meta pairs with the index or recursive scope, and read and write pair with the one-level or
  // recursive scope. insert_or_assign lets a later group of the same name replace an earlier one.
  const auto add_group = [&](const std::string& kind, std::string_view bundle,
                             const std::string& scope_reference) {
    auto group = make_group("allow-" + base + "-" + kind, {bundle, scope_reference});
    // The key is copied out first because the group is moved in the same call, and the order in
    // which a call evaluates its arguments is unspecified.
    auto identifier = group.identifier;
    catalogue.groups.insert_or_assign(std::move(identifier), std::move(group));
  };
  add_group("meta", "read-meta", scope_index);
  add_group("meta-recursive", "read-meta", scope_recursive);
  add_group("read", "read-all", scope);
  add_group("read-recursive", "read-all", scope_recursive);
  add_group("write", "write-all", scope);
  add_group("write-recursive", "write-all", scope_recursive);
}

}  // namespace

shell::PermissionCatalog fs_catalogue() {
  shell::PermissionCatalog catalogue;
  add_command_permissions(catalogue);
  add_bundle_permissions(catalogue);
  add_app_directory_permissions(catalogue);
  add_empty_permissions(catalogue);
  // Twenty-five families add seventy-five scope permissions and a hundred and fifty groups.
  for (const auto& directory : base_directories()) add_directory_family(catalogue, directory);
  // emplace adds this group only if no group has the name yet; every family group starts with
  // "allow-", so none clashes.
  catalogue.groups.emplace(
      "deny-default",
      make_group("deny-default", {"deny-webview-data-linux", "deny-webview-data-windows"}));
  // The default set joins the two app-directory permissions and the deny-default group, which
  // itself only gathers the two webview-data permissions.
  catalogue.default_group = make_group(
      "default", {"create-app-specific-dirs", "read-app-specific-dirs-recursive", "deny-default"});
  return catalogue;
}

}  // namespace quarn::context
