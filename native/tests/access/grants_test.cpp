/*
 * Checks the grants that build_grants derives from the program's permission catalogues. The tests
 * cover which command keys are allowed and in what order, how many grant entries each key holds,
 * which window each grant binds to, which command scope each HTTP key carries, and the global
 * scopes of fs and opener. resolved() builds the ResolvedAccess once, and every test reads that
 * shared value without changing it. The last test builds the whole authority and confirms that the
 * catalogues and grants meet in it with the same counts.
 */
#include "src/context/access/grants.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/context/access/access_authority_builder.h"
#include "src/context/access/permission_catalogues.h"

namespace quarn::context {
namespace {

// The lambda runs once, on first call. EXPECT_TRUE records a failed build without stopping the
// calling test.
const shell::ResolvedAccess& resolved() {
  static const shell::ResolvedAccess built = [] {
    auto grants = build_grants(build_permission_catalogues());
    EXPECT_TRUE(grants);
    return std::move(grants).value();
  }();
  return built;
}

using Keys = std::vector<std::string>;

// Keys have the form "plugin:<catalogue>|<command>" and are listed in byte order. For example,
// "plugin:http|fetch_cancel_body" precedes "plugin:http|fetch_read_body" because 'c' < 'r' after
// "fetch_". Entries such as "plugin:fs|scope-app-index" appear because fs permissions list those
// names among their allowed commands.
const Keys granted_keys = {
    "plugin:app|bundle_type",
    "plugin:app|identifier",
    "plugin:app|name",
    "plugin:app|register_listener",
    "plugin:app|remove_listener",
    "plugin:app|shell_version",
    "plugin:app|version",
    "plugin:deep-link|get_current",
    "plugin:dialog|message",
    "plugin:dialog|open",
    "plugin:dialog|save",
    "plugin:event|emit",
    "plugin:event|emit_to",
    "plugin:event|listen",
    "plugin:event|unlisten",
    "plugin:fs|exists",
    "plugin:fs|mkdir",
    "plugin:fs|read_dir",
    "plugin:fs|read_file",
    "plugin:fs|read_text_file",
    "plugin:fs|read_text_file_lines",
    "plugin:fs|read_text_file_lines_next",
    "plugin:fs|scope-app-index",
    "plugin:fs|scope-app-recursive",
    "plugin:fs|write_text_file",
    "plugin:http|fetch",
    "plugin:http|fetch_cancel",
    "plugin:http|fetch_cancel_body",
    "plugin:http|fetch_read_body",
    "plugin:http|fetch_send",
    "plugin:image|from_bytes",
    "plugin:image|from_path",
    "plugin:image|new",
    "plugin:image|rgba",
    "plugin:image|size",
    "plugin:menu|append",
    "plugin:menu|create_default",
    "plugin:menu|get",
    "plugin:menu|insert",
    "plugin:menu|is_checked",
    "plugin:menu|is_enabled",
    "plugin:menu|items",
    "plugin:menu|new",
    "plugin:menu|popup",
    "plugin:menu|prepend",
    "plugin:menu|remove",
    "plugin:menu|remove_at",
    "plugin:menu|set_accelerator",
    "plugin:menu|set_as_app_menu",
    "plugin:menu|set_as_help_menu_for_nsapp",
    "plugin:menu|set_as_window_menu",
    "plugin:menu|set_as_windows_menu_for_nsapp",
    "plugin:menu|set_checked",
    "plugin:menu|set_enabled",
    "plugin:menu|set_icon",
    "plugin:menu|set_text",
    "plugin:menu|text",
    "plugin:opener|open_url",
    "plugin:opener|reveal_item_in_dir",
    "plugin:path|basename",
    "plugin:path|dirname",
    "plugin:path|extname",
    "plugin:path|is_absolute",
    "plugin:path|join",
    "plugin:path|normalize",
    "plugin:path|resolve",
    "plugin:path|resolve_directory",
    "plugin:resources|close",
    "plugin:tray|get_by_id",
    "plugin:tray|new",
    "plugin:tray|remove_by_id",
    "plugin:tray|set_icon",
    "plugin:tray|set_icon_as_template",
    "plugin:tray|set_menu",
    "plugin:tray|set_show_menu_on_left_click",
    "plugin:tray|set_temp_dir_path",
    "plugin:tray|set_title",
    "plugin:tray|set_tooltip",
    "plugin:tray|set_visible",
    "plugin:webview|get_all_webviews",
    "plugin:webview|internal_toggle_devtools",
    "plugin:webview|webview_position",
    "plugin:webview|webview_size",
    "plugin:window|available_monitors",
    "plugin:window|current_monitor",
    "plugin:window|cursor_position",
    "plugin:window|get_all_windows",
    "plugin:window|inner_position",
    "plugin:window|inner_size",
    "plugin:window|internal_toggle_maximize",
    "plugin:window|is_always_on_top",
    "plugin:window|is_closable",
    "plugin:window|is_decorated",
    "plugin:window|is_enabled",
    "plugin:window|is_focused",
    "plugin:window|is_fullscreen",
    "plugin:window|is_maximizable",
    "plugin:window|is_maximized",
    "plugin:window|is_minimizable",
    "plugin:window|is_minimized",
    "plugin:window|is_resizable",
    "plugin:window|is_visible",
    "plugin:window|monitor_from_point",
    "plugin:window|outer_position",
    "plugin:window|outer_size",
    "plugin:window|primary_monitor",
    "plugin:window|scale_factor",
    "plugin:window|theme",
    "plugin:window|title",
};

// Iterating allowed_commands yields its keys in map order, so comparing the result with
// granted_keys checks both the set of keys and their order. No key is denied, and no application
// commands are flagged.
TEST(Grants, AdmitExactlyTheHundredAndNineKeysInByteOrder) {
  Keys keys;
  for (const auto& [key, unused] : resolved().allowed_commands) keys.push_back(key);
  EXPECT_EQ(keys.size(), 109u);
  EXPECT_EQ(keys, granted_keys);
  EXPECT_TRUE(resolved().denied_commands.empty());
  EXPECT_FALSE(resolved().has_application_commands);
}

// Each of the 4 event keys holds two grants and each of the other 105 keys holds one, so the total
// is 105 × 1 + 4 × 2 = 113 entries.
TEST(Grants, HoldOneEntryPerKeyAndTwoForEachEventKey) {
  std::size_t entries = 0;
  for (const auto& [key, grants] : resolved().allowed_commands) {
    const auto expected = key.starts_with("plugin:event|") ? 2u : 1u;
    EXPECT_EQ(grants.size(), expected) << key;
    entries += grants.size();
  }
  EXPECT_EQ(entries, 113u);
}

// Every grant is bound to exactly the window pattern "main", has no webview pattern, and comes
// from a local origin.
TEST(Grants, AreForTheMainWindowsOwnPages) {
  for (const auto& [key, grants] : resolved().allowed_commands) {
    for (const auto& grant : grants) {
      // ASSERT stops this test before window_patterns[0] would be read on an empty list.
      ASSERT_EQ(grant.window_patterns.size(), 1u) << key;
      EXPECT_EQ(grant.window_patterns[0].pattern(), "main");
      EXPECT_TRUE(grant.webview_patterns.empty());
      EXPECT_EQ(grant.origin, shell::GrantOrigin::local);
    }
  }
}

// The ids do not follow key order. fetch_send has id 3, although byte order puts fetch_read_body
// before it. The rows therefore pin the order in which the ids were assigned, not the map order.
TEST(Grants, GiveEachHttpCommandItsOwnWebUrlScope) {
  const std::vector<std::pair<std::string, shell::ScopeId>> rows = {
      {"plugin:http|fetch", 1},
      {"plugin:http|fetch_cancel", 2},
      {"plugin:http|fetch_send", 3},
      {"plugin:http|fetch_read_body", 4},
      {"plugin:http|fetch_cancel_body", 5},
  };
  for (const auto& [key, id] : rows) {
    // at() throws on a missing key or an empty grant list, which fails the test instead of reading
    // out of range.
    EXPECT_EQ(resolved().allowed_commands.at(key).at(0).scope_id, id) << key;
  }
  // An empty scope_id marks a grant that has no command scope. Only the first grant of each key is
  // checked here.
  for (const auto& [key, grants] : resolved().allowed_commands) {
    if (!key.starts_with("plugin:http|")) {
      EXPECT_FALSE(grants[0].scope_id) << key;
    }
  }
  // There are five command scopes, one per HTTP key. All of them carry the same two allow values
  // and no deny values.
  ASSERT_EQ(resolved().command_scopes.size(), 5u);
  for (const auto& [id, rules] : resolved().command_scopes) {
    EXPECT_EQ(rules.allow,
              (std::vector<shell::ScopeValue>{{{"url", "http://**"}}, {{"url", "https://**"}}}))
        << id;
    EXPECT_TRUE(rules.deny.empty());
  }
}

// Global scopes are keyed by catalogue name. The fs scope is present but empty. Opener carries
// four single-star URL patterns, whereas the HTTP command scopes use "**".
TEST(Grants, CarryTheGlobalScopesOfFsAndOpener) {
  const auto& global = resolved().global_scopes;
  ASSERT_EQ(global.size(), 2u);
  EXPECT_TRUE(global.at("fs").allow.empty());
  EXPECT_TRUE(global.at("fs").deny.empty());
  EXPECT_EQ(global.at("opener").allow, (std::vector<shell::ScopeValue>{{{"url", "mailto:*"}},
                                                                       {{"url", "tel:*"}},
                                                                       {{"url", "http://*"}},
                                                                       {{"url", "https://*"}}}));
  EXPECT_TRUE(global.at("opener").deny.empty());
}

// The counts must agree with the tests above: 16 catalogues, 109 allowed keys and 5 command
// scopes. The pointer is checked first so that the later calls never dereference null.
TEST(Grants, BuildIntoTheAuthorityWithItsCatalogues) {
  auto authority = build_access_authority();
  ASSERT_TRUE(authority);
  ASSERT_NE(authority.value(), nullptr);
  EXPECT_EQ(authority.value()->catalogues().size(), 16u);
  EXPECT_EQ(authority.value()->allowed_commands().size(), 109u);
  EXPECT_EQ(authority.value()->command_scopes().size(), 5u);
}

}  // namespace
}  // namespace quarn::context
