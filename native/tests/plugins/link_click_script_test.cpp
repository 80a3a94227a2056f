/*
 * Checks the script that the opener plugin puts into pages by running it in a DOM under Node
 * through an external check script. The check script reports, for each named click case, the URL
 * handed to the system handler (or null) and whether the page's own navigation was cancelled. The
 * test is skipped when `run_script_check` returns nothing.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/node_script_check.h"
#include "window_shell/plugins/opener_plugin.h"

namespace quarn::shell {
namespace {

struct ClickCase {
  const char* name;
  const char* opened;  // nullptr: left to the web view
  bool cancelled;
};

TEST(LinkClickScript, HandsOutwardLinkClicksToTheSystemHandler) {
  // The plugin is built with a null argument because only `page_script` is used here.
  const OpenerPlugin plugin{nullptr};
  // Each click case in a DOM (jsdom under Node): whether it was handed out and the page's own
  // navigation cancelled.
  const auto results = testing::run_script_check(
      std::filesystem::path(QUARN_PLUGIN_TESTS_DIR) / "link_click_script_check.mjs",
      plugin.page_script());
  if (!results) GTEST_SKIP() << "node with jsdom is not available";
  // "page_cancelled" expects no hand-out but still a cancelled navigation, because the page itself
  // had cancelled the click.
  const ClickCase cases[] = {
      {"blank_https", "https://example.com/a", true},
      {"ctrl_http", "http://example.com/a", true},
      {"shift_mailto", "mailto:a@example.com", true},
      {"blank_tel", "tel:+34600000000", true},
      {"inner_element", "https://example.com/a", true},
      {"plain_click", nullptr, false},
      {"meta_key", nullptr, false},
      {"alt_key", nullptr, false},
      {"middle_button", nullptr, false},
      {"other_scheme", nullptr, false},
      {"page_cancelled", nullptr, true},
  };
  for (const ClickCase& expected : cases) {
    SCOPED_TRACE(expected.name);
    // `ASSERT` stops this case before the result is indexed if the check script did not report it.
    ASSERT_TRUE(results->contains(expected.name));
    const Json& result = (*results)[expected.name];
    // A case with no hand-out expects JSON null, not a missing or empty string.
    EXPECT_EQ(result["opened"], expected.opened ? Json(expected.opened) : Json(nullptr));
    EXPECT_EQ(result["cancelled"], expected.cancelled);
  }
}

}  // namespace
}  // namespace quarn::shell
