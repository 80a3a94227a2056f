/*
 * Runs a node script under jsdom against the generated page script and checks, key by key, whether
 * a context-menu event was dispatched on the focused row and whether the key's default was
 * prevented. The test is skipped when run_script_check returns nothing, i.e. node with jsdom can't
 * be run.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/node_script_check.h"
#include "window_shell/page_script.h"

namespace quarn::shell {
namespace {

struct KeyCase {
  const char* name;
  bool opens_menu;  // the focused row gets one context-menu event at its centre
  bool taken;       // the key's default was prevented
};

TEST(KeyboardMenuScript, TheMenuKeysThePageLeftAloneOpenTheFocusedElementsMenu) {
  const auto results = testing::run_script_check(
      std::filesystem::path(QUARN_SHELL_TESTS_DIR) / "keyboard_menu_script_check.mjs",
      page_script({}, "t0ken"));
  if (!results) GTEST_SKIP() << "node with jsdom is not available";
  const KeyCase cases[] = {
      {"menu_key", true, true},        {"shift_f10", true, true},
      {"plain_f10", false, false},     {"ctrl_shift_f10", false, false},
      {"held_menu_key", false, false}, {"page_took_key", false, true},
      {"other_key", false, false},
  };
  // The single event each menu-opening key must produce: aimed at the row at (60, 35), bubbling
  // and cancelable.
  const Json opened = Json::array(
      {{{"target", "row"}, {"x", 60}, {"y", 35}, {"bubbles", true}, {"cancelable", true}}});
  for (const KeyCase& expected : cases) {
    SCOPED_TRACE(expected.name);
    ASSERT_TRUE(results->contains(expected.name));
    const Json& result = (*results)[expected.name];
    // Cases that open no menu must give an empty menus array. page_took_key is still taken,
    // because the page itself prevented the default.
    EXPECT_EQ(result["menus"], expected.opens_menu ? opened : Json::array());
    EXPECT_EQ(result["taken"], expected.taken);
  }
}

}  // namespace
}  // namespace quarn::shell
