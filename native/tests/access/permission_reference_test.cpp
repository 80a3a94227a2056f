/*
 * Tests resolve_permission_reference, which turns a bare or catalogue-qualified reference into a
 * flat list of catalogue and permission pairs by expanding groups and default sets. resolve()
 * wraps the call; on failure it reports the error message and returns an empty list. allowed()
 * flattens a result into "catalogue|command" strings, keeping resolution order. The tests cover
 * the size of each default set, expansion order, bare names, splitting at the last colon, unknown
 * names, and a group that contains itself.
 */
#include "src/context/access/permission_reference.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "src/context/access/permission_catalogues.h"

namespace quarn::context {
namespace {

// Built on first use and shared read-only. The cycle test copies the map instead of editing it.
const shell::CatalogueMap& catalogues() {
  static const shell::CatalogueMap built = build_permission_catalogues();
  return built;
}

std::vector<ResolvedPermission> resolve(std::string_view in, std::string_view reference) {
  auto resolved = resolve_permission_reference(catalogues(), in, reference);
  // The error message is read only when resolution failed.
  EXPECT_TRUE(resolved) << reference << ": " << (resolved ? "" : resolved.error().message);
  return resolved ? resolved.value() : std::vector<ResolvedPermission>{};
}

// "catalogue|command" for every command the resolved permissions allow, in order.
std::vector<std::string> allowed(const std::vector<ResolvedPermission>& permissions) {
  std::vector<std::string> commands;
  for (const auto& [catalogue, permission] : permissions) {
    for (const auto& command : permission->allowed_commands) {
      commands.push_back(catalogue + "|" + command);
    }
  }
  return commands;
}

// core:default yields 7+4+5+22+8+1+11+4+26 = 88 permissions, the sum of the nine core default
// sets, with one command each. Opener resolves 3 permissions but only 2 commands, because
// allow-default-urls grants none. No resolved permission denies a command.
TEST(PermissionReference, CountsWhatEachDefaultSetResolvesTo) {
  struct Row {
    std::string reference;
    std::size_t permissions;
    std::size_t allowed_commands;
  };
  const std::vector<Row> rows = {
      {"core:default", 88, 88},    {"core:tray:default", 11, 11}, {"core:window:default", 26, 26},
      {"deep-link:default", 1, 1}, {"dialog:default", 3, 3},      {"http:default", 5, 5},
      {"opener:default", 3, 2},    {"fs:default", 4, 9},          {"log:default", 1, 1},
  };
  for (const auto& row : rows) {
    const auto resolved = resolve("", row.reference);
    EXPECT_EQ(resolved.size(), row.permissions) << row.reference;
    EXPECT_EQ(allowed(resolved).size(), row.allowed_commands) << row.reference;
    for (const auto& [unused, permission] : resolved) {
      EXPECT_TRUE(permission->denied_commands.empty()) << row.reference;
    }
  }
}

// core:path comes first with 8 single-command permissions, which fill indices 0 to 7. Index 8 is
// therefore the first core:event command.
TEST(PermissionReference, ExpandsTheCoreUmbrellaInMemberOrder) {
  const auto commands = allowed(resolve("", "core:default"));
  ASSERT_EQ(commands.size(), 88u);
  EXPECT_EQ(commands.front(), "core:path|resolve_directory");
  EXPECT_EQ(commands[8], "core:event|listen");
  EXPECT_EQ(commands.back(), "core:tray|set_show_menu_on_left_click");
}

// Bare names resolve inside the catalogue passed as the second argument. A group expands to its
// members, and each member is attributed to that catalogue.
TEST(PermissionReference, ResolvesBareReferencesInsideTheirCatalogue) {
  EXPECT_EQ(allowed(resolve("fs", "read-meta")),
            (std::vector<std::string>{"fs|read_dir", "fs|stat", "fs|lstat", "fs|fstat", "fs|exists",
                                      "fs|size"}));
  const auto meta = resolve("fs", "allow-app-meta");
  ASSERT_EQ(meta.size(), 2u);
  EXPECT_EQ(meta[1].permission->identifier, "scope-app-index");
  EXPECT_EQ(meta[1].catalogue, "fs");
}

// The first two commands come from create-app-specific-dirs, and the rest follow the default set's
// member order. No write command appears, and no resolved permission carries scope values.
TEST(PermissionReference, FsDefaultsGrantNoWriteAndNoPathValue) {
  const auto resolved = resolve("", "fs:default");
  EXPECT_EQ(allowed(resolved),
            (std::vector<std::string>{"fs|mkdir", "fs|scope-app-index", "fs|read_dir",
                                      "fs|read_file", "fs|read_text_file",
                                      "fs|read_text_file_lines", "fs|read_text_file_lines_next",
                                      "fs|exists", "fs|scope-app-recursive"}));
  for (const auto& [unused, permission] : resolved) {
    EXPECT_FALSE(permission->scope_allow) << permission->identifier;
  }
}

// Only the bare command after '|' is compared with the commands that change webviews.
TEST(PermissionReference, WebviewDefaultsOnlyQuery) {
  const std::set<std::string> changing = {
      "create_webview", "create_webview_window", "webview_close",    "webview_show",
      "webview_hide",   "set_webview_position",  "set_webview_size", "reparent"};
  for (const auto& command : allowed(resolve("", "core:webview:default"))) {
    EXPECT_EQ(changing.count(command.substr(command.find('|') + 1)), 0u) << command;
  }
}

// The reference splits at its last colon into "core:window" and "allow-title". The qualified
// catalogue replaces the "fs" passed as context.
TEST(PermissionReference, SplitsQualifiedReferencesAtTheLastColon) {
  const auto resolved = resolve("fs", "core:window:allow-title");
  ASSERT_EQ(resolved.size(), 1u);
  EXPECT_EQ(resolved[0].catalogue, "core:window");
  EXPECT_EQ(resolved[0].permission->identifier, "allow-title");
}

// Each row fails for a different reason: a missing bare name, an underscored id, a catalogue that
// does not exist, and a bare "default" with no catalogue to resolve it in.
TEST(PermissionReference, ReportsReferencesThatNameNothing) {
  struct Row {
    std::string in;
    std::string reference;
  };
  const std::vector<Row> rows = {{"fs", "allow-nothing"},
                                 {"", "core:window:allow-set_title"},
                                 {"", "tray:default"},
                                 {"", "default"}};
  for (const auto& row : rows) {
    const auto resolved = resolve_permission_reference(catalogues(), row.in, row.reference);
    ASSERT_FALSE(resolved) << row.reference;
    EXPECT_EQ(resolved.error().code, "unknown_permission");
  }
}

// The copy makes deny-default contain itself. Resolving fs:default reaches it and reports
// permission_cycle rather than expanding the group again.
TEST(PermissionReference, StopsAGroupThatContainsItself) {
  auto looping = catalogues();
  looping["fs"].groups["deny-default"].members.push_back("deny-default");
  const auto resolved = resolve_permission_reference(looping, "", "fs:default");
  ASSERT_FALSE(resolved);
  EXPECT_EQ(resolved.error().code, "permission_cycle");
}

}  // namespace
}  // namespace quarn::context
