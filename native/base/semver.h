#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace quarn {

// A semantic version (MAJOR.MINOR.PATCH[-PRERELEASE][+BUILD]). Build metadata is kept for
// printing but takes no part in ordering or equality.
struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> prerelease;
  std::vector<std::string> build;

  std::string to_string() const;
};

Result<SemVer> parse_semver(std::string_view text);

std::strong_ordering operator<=>(const SemVer& left, const SemVer& right);
bool operator==(const SemVer& left, const SemVer& right);

}  // namespace quarn
