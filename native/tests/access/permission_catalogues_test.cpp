/*
 * Checks the catalogues that build_permission_catalogues produces: their names and order, the
 * counts of permissions, groups and default members in each, the rules their identifiers keep, and
 * the commands and scope values of chosen permissions and groups. catalogues() builds the map once
 * and shares it read-only. catalogue() and permission() look entries up and record a failure when
 * one is absent. Some tests also call resolve_permission_reference to confirm that every group and
 * every default set resolves.
 */
#include "src/context/access/permission_catalogues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "src/context/access/permission_reference.h"

namespace quarn::context {
namespace {

using shell::CatalogueMap;

// Built on first use and shared by all tests in this file.
const CatalogueMap& catalogues() {
  static const CatalogueMap built = build_permission_catalogues();
  return built;
}

const shell::PermissionCatalog& catalogue(std::string_view name) {
  const auto* found = shell::find_catalogue(catalogues(), name);
  EXPECT_NE(found, nullptr) << name;
  return *found;
}

const shell::PermissionDef& permission(std::string_view catalogue_name, std::string_view id) {
  const auto* found = catalogue(catalogue_name).find_permission(id);
  EXPECT_NE(found, nullptr) << catalogue_name << ":" << id;
  return *found;
}

using Names = std::vector<std::string>;

// Map order is byte order, so a name sorts after its own prefix ("core" before "core:app"), and
// "core:window" sorts before "deep-link".
TEST(PermissionCatalogues, AreTheSixteenInByteOrder) {
  Names names;
  for (const auto& [name, unused] : catalogues()) names.push_back(name);
  EXPECT_EQ(names, (Names{"core", "core:app", "core:event", "core:image", "core:menu", "core:path",
                          "core:resources", "core:tray", "core:webview", "core:window", "deep-link",
                          "dialog", "fs", "http", "log", "opener"}));
}

// Only fs has groups, so the group total equals fs's 151. The permission total is
// 0+28+8+10+44+16+2+22+36+152+8+10+140+10+2+7 = 495. Every catalogue has a default group, stored
// apart from the groups map, and none has a global scope schema.
TEST(PermissionCatalogues, CountPermissionsAndGroupsPerCatalogue) {
  struct Row {
    std::string name;
    std::size_t permissions;
    std::size_t groups;
    std::size_t default_members;
  };
  const std::vector<Row> rows = {
      {"core", 0, 0, 9},           {"core:app", 28, 0, 7},   {"core:event", 8, 0, 4},
      {"core:image", 10, 0, 5},    {"core:menu", 44, 0, 22}, {"core:path", 16, 0, 8},
      {"core:resources", 2, 0, 1}, {"core:tray", 22, 0, 11}, {"core:webview", 36, 0, 4},
      {"core:window", 152, 0, 26}, {"deep-link", 8, 0, 1},   {"dialog", 10, 0, 3},
      {"fs", 140, 151, 3},         {"http", 10, 0, 5},       {"log", 2, 0, 1},
      {"opener", 7, 0, 3},
  };
  std::size_t permissions = 0;
  std::size_t groups = 0;
  for (const auto& row : rows) {
    const auto& found = catalogue(row.name);
    EXPECT_EQ(found.permissions.size(), row.permissions) << row.name;
    EXPECT_EQ(found.groups.size(), row.groups) << row.name;
    // ASSERT stops this test before default_group is dereferenced when it is absent.
    ASSERT_TRUE(found.default_group) << row.name;
    EXPECT_EQ(found.default_group->identifier, "default");
    EXPECT_EQ(found.default_group->members.size(), row.default_members) << row.name;
    EXPECT_FALSE(found.global_scope_schema) << row.name;
    permissions += found.permissions.size();
    groups += found.groups.size();
  }
  EXPECT_EQ(permissions, 495u);
  EXPECT_EQ(groups, 151u);
}

// Each map key equals its identifier. Permission ids use hyphens, never underscores. No id is both
// a permission and a group, and no plain permission is named "default". Groups are never empty and
// always resolve, and so does every catalogue's default set.
TEST(PermissionCatalogues, KeepTheModelsInvariants) {
  for (const auto& [name, found] : catalogues()) {
    for (const auto& [id, definition] : found.permissions) {
      EXPECT_EQ(id, definition.identifier);
      EXPECT_EQ(id.find('_'), std::string::npos) << name << ":" << id;
      EXPECT_EQ(found.groups.count(id), 0u) << name << ":" << id;
      EXPECT_NE(id, "default");
      EXPECT_FALSE(definition.scope_deny) << name << ":" << id;
      // None of these optional fields is set on any permission.
      EXPECT_FALSE(definition.description || definition.platforms || definition.version);
    }
    for (const auto& [id, group] : found.groups) {
      EXPECT_EQ(id, group.identifier);
      EXPECT_TRUE(group.description.empty());
      EXPECT_FALSE(group.members.empty());
      EXPECT_TRUE(resolve_permission_reference(catalogues(), name, id)) << name << ":" << id;
    }
    EXPECT_TRUE(resolve_permission_reference(catalogues(), name, "default")) << name;
  }
}

// core holds no permissions of its own. Its default set is nine qualified references to other
// catalogues' defaults, and the test pins their order. A name that exists in another catalogue,
// such as "allow-title", is therefore not found in core.
TEST(PermissionCatalogues, CoreIsOnlyAnUmbrellaOfQualifiedDefaults) {
  const auto& core = catalogue("core");
  EXPECT_TRUE(core.permissions.empty());
  EXPECT_EQ(core.find_permission("allow-title"), nullptr);
  EXPECT_EQ(core.default_group->members,
            (Names{"core:path:default", "core:event:default", "core:window:default",
                   "core:webview:default", "core:app:default", "core:image:default",
                   "core:resources:default", "core:menu:default", "core:tray:default"}));
}

// A permission's name does not always match its commands. allow-ask and allow-confirm both map to
// "message". allow-write-file allows three commands, while deny-write-file denies only write_file.
// None of these permissions carries scope values.
TEST(PermissionCatalogues, StandardPairsAllowOrDenyExactlyTheirCommand) {
  struct Row {
    std::string catalogue;
    std::string identifier;
    Names allowed;
    Names denied;
  };
  const std::vector<Row> rows = {
      {"core:window", "allow-maximize", {"maximize"}, {}},
      {"core:window", "deny-maximize", {}, {"maximize"}},
      {"core:window", "allow-set-title", {"set_title"}, {}},
      {"core:menu", "allow-set-as-windows-menu-for-nsapp", {"set_as_windows_menu_for_nsapp"}, {}},
      {"core:app", "allow-shell-version", {"shell_version"}, {}},
      {"core:app", "deny-shell-version", {}, {"shell_version"}},
      {"dialog", "allow-ask", {"message"}, {}},
      {"dialog", "allow-confirm", {"message"}, {}},
      {"dialog", "deny-confirm", {}, {"message"}},
      {"fs",
       "allow-read-text-file-lines",
       {"read_text_file_lines", "read_text_file_lines_next"},
       {}},
      {"fs", "deny-read-text-file-lines", {}, {"read_text_file_lines"}},
      {"fs", "allow-write-file", {"write_file", "open", "write"}, {}},
      {"fs", "deny-write-file", {}, {"write_file"}},
      {"fs", "allow-write-text-file", {"write_text_file"}, {}},
      {"fs", "create-app-specific-dirs", {"mkdir", "scope-app-index"}, {}},
      {"fs", "read-meta", {"read_dir", "stat", "lstat", "fstat", "exists", "size"}, {}},
      {"log", "allow-log", {"log"}, {}},
  };
  for (const auto& row : rows) {
    const auto& found = permission(row.catalogue, row.identifier);
    EXPECT_EQ(found.allowed_commands, row.allowed) << row.identifier;
    EXPECT_EQ(found.denied_commands, row.denied) << row.identifier;
    EXPECT_FALSE(found.scope_allow) << row.identifier;
  }
}

// Lookups are exact. The underscored "allow-set_title" is not found while the hyphenated form is.
// There is no catalogue named "tray", only "core:tray".
TEST(PermissionCatalogues, FindNothingUnderUnderscoredOrMissingNames) {
  EXPECT_EQ(catalogue("core:window").find_permission("allow-set_title"), nullptr);
  EXPECT_EQ(catalogue("core:window").find_permission("allow-set-title")->identifier,
            "allow-set-title");
  EXPECT_EQ(catalogue("dialog").find_permission("allow-ask")->allowed_commands, Names{"message"});
  EXPECT_EQ(catalogue("opener").find_permission("deny-default-urls"), nullptr);
  EXPECT_EQ(shell::find_catalogue(catalogues(), "tray"), nullptr);
  // Comparing addresses shows that find_group returns the entry stored in groups, not a copy.
  EXPECT_EQ(catalogue("fs").find_group("allow-home-read"),
            &catalogue("fs").groups.at("allow-home-read"));
}

TEST(PermissionCatalogues, WindowDefaultsHoldTheInternalToggleButNotMaximize) {
  const auto& members = catalogue("core:window").default_group->members;
  // Linear search over the default members, in their stored order.
  const auto has = [&](std::string_view id) {
    return std::find(members.begin(), members.end(), id) != members.end();
  };
  EXPECT_TRUE(has("allow-internal-toggle-maximize"));
  EXPECT_FALSE(has("allow-maximize"));
  EXPECT_FALSE(has("allow-toggle-maximize"));
}

TEST(PermissionCatalogues, FsScopeFamiliesHoldTheirBaseDirectoryPatterns) {
  const auto values = [](std::string_view id) {
    Names patterns;
    for (const auto& value : *permission("fs", id).scope_allow) {
      // Every value in these permissions must hold a string under "path"; at() fails otherwise.
      patterns.push_back(value.at("path").get<std::string>());
    }
    return patterns;
  };
  EXPECT_EQ(values("scope-home-recursive"), (Names{"$HOME", "$HOME/**"}));
  EXPECT_EQ(values("scope-temp"), (Names{"$TEMP", "$TEMP/*"}));
  EXPECT_EQ(values("scope-video-index"), (Names{"$VIDEO"}));
  EXPECT_EQ(values("scope-app-index"),
            (Names{"$APPCONFIG", "$APPDATA", "$APPLOCALDATA", "$APPCACHE", "$APPLOG"}));
  EXPECT_EQ(values("scope-app").size(), 10u);
  EXPECT_EQ(values("scope-app-recursive").size(), 10u);
  EXPECT_TRUE(permission("fs", "scope-home").allowed_commands.empty());
}

// Each fs group pairs a command bundle (read-all, read-meta or write-all) with one scope
// permission. fs's default set lists the group deny-default directly as a member.
TEST(PermissionCatalogues, FsGroupsPairABundleWithAScope) {
  const auto& fs = catalogue("fs");
  EXPECT_EQ(fs.find_group("allow-appdata-read-recursive")->members,
            (Names{"read-all", "scope-appdata-recursive"}));
  EXPECT_EQ(fs.find_group("allow-app-meta")->members, (Names{"read-meta", "scope-app-index"}));
  EXPECT_EQ(fs.find_group("allow-app-read")->members, (Names{"read-all", "scope-app"}));
  EXPECT_EQ(fs.find_group("allow-desktop-write")->members, (Names{"write-all", "scope-desktop"}));
  EXPECT_EQ(fs.find_group("deny-default")->members,
            (Names{"deny-webview-data-linux", "deny-webview-data-windows"}));
  EXPECT_EQ(fs.default_group->members, (Names{"create-app-specific-dirs",
                                              "read-app-specific-dirs-recursive", "deny-default"}));
}

// Opener's allow-default-urls grants no commands, only four URL values; these are the same values
// the grants test expects in opener's global scope. The loop checks that no catalogue other than
// fs and opener gives any permission scope_allow.
TEST(PermissionCatalogues, OnlyTheOpenerDefaultUrlsCarryAUrlScope) {
  const auto& default_urls = permission("opener", "allow-default-urls");
  EXPECT_TRUE(default_urls.allowed_commands.empty());
  EXPECT_TRUE(default_urls.denied_commands.empty());
  EXPECT_EQ(*default_urls.scope_allow, (std::vector<shell::ScopeValue>{{{"url", "mailto:*"}},
                                                                       {{"url", "tel:*"}},
                                                                       {{"url", "http://*"}},
                                                                       {{"url", "https://*"}}}));
  for (const auto& [name, found] : catalogues()) {
    if (name == "fs" || name == "opener") continue;
    for (const auto& [id, definition] : found.permissions) {
      EXPECT_FALSE(definition.scope_allow) << name << ":" << id;
    }
  }
}

}  // namespace
}  // namespace quarn::context
