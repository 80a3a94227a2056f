/*
 * Inspects the text of the generated page script rather than running it. The tests cover the
 * globals it defines, the bridge handler and token it is built with, the guarded plugin scripts it
 * appends, and the separate recovered-page mark.
 */
#include "window_shell/page_script.h"

#include <gtest/gtest.h>

#include "window_shell/version.h"

namespace quarn::shell {
namespace {

TEST(PageScript, DefinesBothGlobalsAndPostsToTheBridgeHandler) {
  const std::string script = page_script({}, "t0ken");
  EXPECT_NE(script.find("\"__QUARN_SHELL_INTERNALS__\""), std::string::npos);
  EXPECT_NE(script.find("\"__QUARN_SHELL__\""), std::string::npos);
  EXPECT_NE(script.find("handlers[\"quarn\"]"), std::string::npos);
  EXPECT_NE(script.find("version: \"" + std::string(kShellVersion) + "\""), std::string::npos);
  // No placeholder may be left once the handler name is filled in.
  EXPECT_EQ(script.find("HANDLER_NAME"), std::string::npos);
  EXPECT_NE(script.find("var token = \"t0ken\";"), std::string::npos);
  // The token is inlined once and prefixed to every text the page posts.
  EXPECT_NE(script.find("apply(postMessage, handler, [token + text])"), std::string::npos);
}

TEST(PageScript, AppendsEachPluginScriptInItsOwnGuard) {
  // The empty middle entry sits between two scripts. The test only needs each non-empty one inside
  // its own try block, in the order given.
  const std::string script = page_script({"first();", "", "second();"}, "t0ken");
  const auto first = script.find("try {\nfirst();");
  const auto second = script.find("try {\nsecond();");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  EXPECT_LT(first, second);
}

TEST(PageScript, TheRecoveredMarkIsItsOwnScriptThatThePageScriptLacks) {
  EXPECT_NE(recovered_page_script().find("\"__QUARN_SHELL_RECOVERED__\", { value: true"),
            std::string::npos);
  EXPECT_EQ(page_script({"first();"}, "t0ken").find("__QUARN_SHELL_RECOVERED__"),
            std::string::npos);
}

}  // namespace
}  // namespace quarn::shell
