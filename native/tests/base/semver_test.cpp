/*
 * Tests parse_semver and the ordering of its results. A full version is read into three numbers
 * plus prerelease and build identifiers split at dots, and to_string rebuilds the text. Malformed
 * texts fail with the code invalid_version. Comparison follows precedence, with build metadata
 * taking no part.
 */
#include "base/semver.h"

#include <gtest/gtest.h>

namespace quarn {
namespace {

TEST(SemVerParse, ReadsEveryPart) {
  auto version = parse_semver("1.2.3-beta.11+build.7");
  ASSERT_TRUE(version.ok()) << version.error().message;
  EXPECT_EQ(version->major, 1u);
  EXPECT_EQ(version->minor, 2u);
  EXPECT_EQ(version->patch, 3u);
  EXPECT_EQ(version->prerelease, (std::vector<std::string>{"beta", "11"}));
  EXPECT_EQ(version->build, (std::vector<std::string>{"build", "7"}));
  EXPECT_EQ(version->to_string(), "1.2.3-beta.11+build.7");
}

TEST(SemVerParse, RoundTripsAPlainRelease) {
  auto version = parse_semver("1.2.0");
  ASSERT_TRUE(version.ok());
  EXPECT_EQ(version->to_string(), "1.2.0");
}

TEST(SemVerParse, RejectsMalformedVersions) {
  // Missing or extra numeric parts, a "v" prefix, leading zeros in numbers or numeric prerelease
  // identifiers, empty identifiers, an underscore, a leading space, and a major of 20 digits,
  // larger than the greatest 64-bit unsigned value, are all refused.
  for (const char* text :
       {"", "1", "1.2", "1.2.3.4", "v1.2.3", "01.2.3", "1.02.3", "1.2.x", "1.2.3-", "1.2.3-beta..1",
        "1.2.3-01", "1.2.3+", "1.2.3-be_ta", " 1.2.3", "1.2.-3", "99999999999999999999.0.0"}) {
    auto version = parse_semver(text);
    ASSERT_FALSE(version.ok()) << '"' << text << '"';
    EXPECT_EQ(version.error().code, "invalid_version");
  }
}

TEST(SemVerParse, AcceptsLeadingZerosInBuildMetadataAndAlphanumericPrereleases) {
  // Leading zeros are refused only in numeric identifiers; build identifiers and alphanumeric ones
  // like "0alpha" may keep them.
  EXPECT_TRUE(parse_semver("1.0.0+001").ok());
  EXPECT_TRUE(parse_semver("1.0.0-0alpha").ok());
  EXPECT_TRUE(parse_semver("0.0.0").ok());
}

// Each version ranks strictly below the next one.
TEST(SemVerOrder, FollowsPrecedenceRules) {
  // The list pins the rules: numeric identifiers compare as numbers (beta.2 below beta.11,
  // 10.0.0-2 below 10.0.0-10) and below alphanumeric ones (10.0.0-10 below 10.0.0-a). A shorter
  // identifier list ranks lower when it is a prefix (alpha below alpha.1), and a prerelease ranks
  // below its release.
  const char* ascending[] = {"1.0.0-alpha",  "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta",
                             "1.0.0-beta.2", "1.0.0-beta.11", "1.0.0-rc.1",       "1.0.0",
                             "1.0.1",        "1.2.0",         "1.10.0",           "2.0.0",
                             "10.0.0-1",     "10.0.0-2",      "10.0.0-10",        "10.0.0-a"};
  for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
    auto lower = parse_semver(ascending[i]);
    auto higher = parse_semver(ascending[i + 1]);
    ASSERT_TRUE(lower.ok() && higher.ok());
    // Each adjacent pair is checked with both < and >, so the two operators must agree.
    EXPECT_LT(lower.value(), higher.value()) << ascending[i] << " < " << ascending[i + 1];
    EXPECT_GT(higher.value(), lower.value());
  }
}

TEST(SemVerOrder, IgnoresBuildMetadata) {
  auto left = parse_semver("1.2.0+a");
  auto right = parse_semver("1.2.0+b");
  ASSERT_TRUE(left.ok() && right.ok());
  // Equality, too, disregards build metadata, so "+a" and "+b" compare equal.
  EXPECT_EQ(left.value(), right.value());
}

}  // namespace
}  // namespace quarn
