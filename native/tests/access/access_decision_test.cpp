/*
 * Checks the program's command decision: which command keys are admitted for the main window's
 * top-level page, and how the window label and page URL narrow that. With small hand-built
 * authorities it also checks that denials win, that window patterns are globs and that any grant
 * of a key may admit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decision_fixture.h"

namespace quarn::shell {
namespace {

// The origin every row test uses unless it varies one part: window "main", the index page and the
// top frame.
const CommandOrigin main_page{"main", "app://localhost/index.html", SenderFrame::top};

// The exact refusal text the decision is expected to give for a key that is not admitted.
std::string refusal(std::string_view key) {
  return "Command " + std::string(key) + " not allowed by ACL";
}

using CommandDecision = ProgramDecision;

// The refused keys include near misses of granted ones: another prefix, a hyphen for an
// underscore, a missing "plugin:" prefix, a trailing space and the empty key.
TEST_F(CommandDecision, AdmitsGrantedKeysAndRefusesTheRest) {
  struct Row {
    std::string key;
    bool admitted;
  };
  const std::vector<Row> rows = {
      {"plugin:fs|write_text_file", true},
      {"plugin:fs|read_file", true},
      {"plugin:event|listen", true},
      {"plugin:event|unlisten", true},
      {"plugin:opener|open_url", true},
      {"plugin:dialog|open", true},
      {"plugin:dialog|save", true},
      {"plugin:http|fetch", true},
      {"plugin:http|fetch_cancel_body", true},
      {"plugin:window|title", true},
      {"plugin:window|internal_toggle_maximize", true},
      {"plugin:app|shell_version", true},
      {"plugin:fs|scope-app-index", true},  // granted, though no command answers it
      {"plugin:tray|new", true},            // granted, though no tray service exists
      {"plugin:fs|write_file", false},
      {"plugin:fs|remove", false},
      {"plugin:opener|open_path", false},
      {"plugin:log|log", false},
      {"plugin:window|set_title", false},
      {"plugin:window|maximize", false},
      {"plugin:window|close", false},
      {"plugin:webview|create_webview", false},
      {"plugin:deep-link|register", false},
      {"plugin:core:window|title", false},
      {"plugin:window|set-title", false},
      {"window|title", false},
      {"plugin:http|fetch ", false},
      {"", false},
  };
  for (const auto& row : rows) {
    const auto status = decision.check_command(row.key, main_page);
    // Streams the key into the failure message so that a failing row names itself.
    EXPECT_EQ(message_of(status), row.admitted ? "admitted" : refusal(row.key)) << row.key;
    // Every refusal must also carry the code "command_not_allowed".
    if (!status) {
      EXPECT_EQ(status.error().code, "command_not_allowed");
    }
  }
}

// The label must match exactly, case included: "Main", "mai" and "main2" are all refused.
TEST_F(CommandDecision, MatchesTheWindowLabelAgainstTheGrantsPattern) {
  struct Row {
    std::string label;
    bool admitted;
  };
  const std::vector<Row> rows = {
      {"main", true}, {"Main", false}, {"main2", false},
      {"mai", false}, {"", false},     {"settings", false},
  };
  for (const auto& row : rows) {
    const auto status = decision.check_command(
        "plugin:http|fetch", {row.label, "app://localhost/index.html", SenderFrame::top});
    EXPECT_EQ(static_cast<bool>(status), row.admitted) << row.label;
  }
}

// Only the app scheme with host localhost, no port and no user part, sent from the top frame, is
// admitted; a query, a fragment or a missing path makes no difference.
TEST_F(CommandDecision, AdmitsOnlyTheTopFrameOfTheApplicationsOwnPages) {
  struct Row {
    std::string page_url;
    SenderFrame frame;
    bool admitted;
  };
  const std::vector<Row> rows = {
      {"app://localhost/index.html", SenderFrame::top, true},
      {"app://localhost/workspace?id=1#top", SenderFrame::top, true},
      {"app://localhost", SenderFrame::top, true},
      {"app://localhost/", SenderFrame::top, true},
      {"app://localhost/index.html", SenderFrame::nested, false},
      {"app://localhost/", SenderFrame::nested, false},
      {"app://localhost.example.com/index.html", SenderFrame::top, false},
      {"app://localhost:8080/index.html", SenderFrame::top, false},
      {"app://user@localhost/index.html", SenderFrame::top, false},
      {"app://other/index.html", SenderFrame::top, false},
      {"http://localhost/index.html", SenderFrame::top, false},
      {"https://example.com/", SenderFrame::top, false},
      {"about:blank", SenderFrame::top, false},
      {"", SenderFrame::top, false},
  };
  // The same rows run for three keys, so the origin rules must hold whatever the key.
  for (const std::string key : {"plugin:event|listen", "plugin:http|fetch", "plugin:app|name"}) {
    for (const auto& row : rows) {
      const auto status = decision.check_command(key, {"main", row.page_url, row.frame});
      EXPECT_EQ(static_cast<bool>(status), row.admitted)
          << key << " " << row.page_url << (row.frame == SenderFrame::top ? " top" : " nested");
    }
  }
}

// Builds an authority from the allowed and denied command tables alone, with the first constructor
// argument left empty.
AccessAuthority authority_with(CommandTable allowed, CommandTable denied) {
  ResolvedAccess resolved;
  resolved.allowed_commands = std::move(allowed);
  resolved.denied_commands = std::move(denied);
  return AccessAuthority({}, std::move(resolved));
}

// One grant whose only restriction is a single window pattern; Glob::parse must succeed, since
// value() is taken.
CommandGrant grant_for(std::string_view window_pattern) {
  CommandGrant grant;
  grant.window_patterns.push_back(Glob::parse(window_pattern).value());
  return grant;
}

// "*" allows every window, but a denial for "main" refuses it there, while "other" stays admitted.
TEST(CommandDecisionRules, DenyWinsOverAllow) {
  const auto authority = authority_with({{"plugin:fs|read_file", {grant_for("*")}}},
                                        {{"plugin:fs|read_file", {grant_for("main")}}});
  const AuthorityAccessDecision decision(authority);
  EXPECT_EQ(message_of(decision.check_command("plugin:fs|read_file", main_page)),
            refusal("plugin:fs|read_file"));
  EXPECT_TRUE(decision.check_command("plugin:fs|read_file",
                                     {"other", main_page.page_url, SenderFrame::top}));
}

// "edit-*" admits "edit-1" but not "main".
TEST(CommandDecisionRules, WindowPatternsAreGlobs) {
  const auto authority = authority_with({{"plugin:app|name", {grant_for("edit-*")}}}, {});
  const AuthorityAccessDecision decision(authority);
  EXPECT_TRUE(
      decision.check_command("plugin:app|name", {"edit-1", main_page.page_url, SenderFrame::top}));
  EXPECT_FALSE(
      decision.check_command("plugin:app|name", {"main", main_page.page_url, SenderFrame::top}));
}

// A key with two grants admits a window that matches either one and refuses a window that matches
// neither.
TEST(CommandDecisionRules, AnyEntryOfAKeyMayAdmit) {
  const auto authority =
      authority_with({{"plugin:app|name", {grant_for("main"), grant_for("second")}}}, {});
  const AuthorityAccessDecision decision(authority);
  EXPECT_TRUE(
      decision.check_command("plugin:app|name", {"main", main_page.page_url, SenderFrame::top}));
  EXPECT_TRUE(
      decision.check_command("plugin:app|name", {"second", main_page.page_url, SenderFrame::top}));
  EXPECT_FALSE(
      decision.check_command("plugin:app|name", {"third", main_page.page_url, SenderFrame::top}));
}

}  // namespace
}  // namespace quarn::shell
