/*
 * Exercises check_path_scope against the program's authority and against authorities built here
 * with only an fs global scope. Under the program's scope, a path passes only after
 * admit_picked_path has recorded exactly that string on the same decision. Refusals read
 * "forbidden path: " followed by the path. The PathScopeRules tests show that deny values override
 * both allow values and picks, and that only string "path" entries count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decision_fixture.h"

namespace quarn::shell {
namespace {

using PathScope = ProgramDecision;

// The program's fs global scope has an empty allow list, so every path that was never picked is
// refused, including "/".
TEST_F(PathScope, RefusesPathsNeverPicked) {
  for (const std::string path : {"/home/user/notes.txt", "/etc/passwd", "/"}) {
    EXPECT_EQ(message_of(decision.check_path_scope("plugin:fs|read_file", path)),
              "forbidden path: " + path);
  }
}

// Matching is by the exact string. A path that names the same file, such as
// "/home/user/./body.json", is still refused. So are prefixes, longer names, the parent directory
// with or without a trailing slash, and relative forms.
TEST_F(PathScope, AdmitsExactlyThePathsPickedInADialog) {
  decision.admit_picked_path("/home/user/body.json");
  decision.admit_picked_path("/home/user/saved response.txt");
  struct Row {
    std::string key;
    std::string path;
    bool admitted;
  };
  const std::vector<Row> rows = {
      {"plugin:fs|read_file", "/home/user/body.json", true},
      {"plugin:fs|write_text_file", "/home/user/saved response.txt", true},
      {"plugin:fs|read_file", "/home/user/body.json.bak", false},
      {"plugin:fs|read_file", "/home/user/body.jso", false},
      {"plugin:fs|read_file", "/home/user", false},
      {"plugin:fs|read_file", "/home/user/", false},
      {"plugin:fs|read_file", "/home/user/body.json/../../../etc/passwd", false},
      {"plugin:fs|read_file", "/home/user/./body.json", false},
      {"plugin:fs|read_file", "home/user/body.json", false},
  };
  for (const auto& row : rows) {
    const auto status = decision.check_path_scope(row.key, row.path);
    EXPECT_EQ(message_of(status), row.admitted ? "admitted" : "forbidden path: " + row.path)
        << row.path;
  }
}

// Relative picks, picks with "." or ".." segments, and the empty string are not recorded, so
// checking the same string afterwards still fails.
TEST_F(PathScope, IgnoresPicksThatAreNotPlainAbsolutePaths) {
  for (const std::string path : {"relative.txt", "/tmp/../etc/passwd", "/tmp/./x", ""}) {
    decision.admit_picked_path(path);
    EXPECT_FALSE(decision.check_path_scope("plugin:fs|read_file", path)) << path;
  }
}

// A second decision over the same authority shares none of the first decision's picks.
TEST_F(PathScope, KeepsPicksToTheDecisionThatSawThem) {
  decision.admit_picked_path("/home/user/body.json");
  const AuthorityAccessDecision other(authority());
  EXPECT_FALSE(other.check_path_scope("plugin:fs|read_file", "/home/user/body.json"));
}

// The authority built here has no catalogues and no grants, only an fs global scope.
AccessAuthority authority_with_fs_scope(ScopeRules rules) {
  ResolvedAccess resolved;
  resolved.global_scopes.emplace("fs", std::move(rules));
  return AccessAuthority({}, std::move(resolved));
}

TEST(PathScopeRules, DenyValuesWinOverAllowValuesAndPicks) {
  const auto authority =
      authority_with_fs_scope({{{{"path", "/data/**"}}}, {{{"path", "/data/secret/**"}}}});
  const AuthorityAccessDecision decision(authority);
  decision.admit_picked_path("/data/secret/picked.txt");
  struct Row {
    std::string path;
    bool admitted;
  };
  const std::vector<Row> rows = {
      {"/data/report.txt", true},      {"/data/nested/deep/file", true},
      {"/data/secret/key.pem", false}, {"/data/secret/picked.txt", false},
      {"/other/file", false},          {"/data/../etc/passwd", false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(static_cast<bool>(decision.check_path_scope("plugin:fs|read_file", row.path)),
              row.admitted)
        << row.path;
  }
}

// One allow value is keyed "url" and the other has a non-string "path", so neither admits
// anything.
TEST(PathScopeRules, ReadsOnlyPathValues) {
  const auto authority = authority_with_fs_scope({{{{"url", "/data/**"}}, {{"path", 3}}}, {}});
  const AuthorityAccessDecision decision(authority);
  EXPECT_FALSE(decision.check_path_scope("plugin:fs|read_file", "/data/file"));
}

}  // namespace
}  // namespace quarn::shell
