/*
 * Parses text of the form MAJOR.MINOR.PATCH with optional "-" prerelease and "+" build identifiers
 * into a SemVer, prints it back, and orders two versions. parse_semver cuts the build part at the
 * first "+", then the prerelease part at the first "-" of what is left, then splits the core on
 * dots. Each piece goes through a helper that returns an "invalid_version" Error quoting the whole
 * input. Ordering compares the three numbers and then the prerelease identifiers one by one; build
 * identifiers never take part.
 */
#include "base/semver.h"

#include <algorithm>
#include <charconv>
#include <tuple>

namespace quarn {
namespace {

bool is_digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_identifier(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
  });
}

Error invalid(std::string_view text, std::string_view why) {
  return make_error("invalid_version",
                    "\"" + std::string(text) + "\" is not a semantic version: " + std::string(why));
}

// "0" passes but "01" does not, because only runs longer than one digit are checked for a leading
// zero. Values above 2^64-1 make from_chars report an error, which becomes "number too large".
Result<std::uint64_t> parse_number(std::string_view whole, std::string_view part) {
  if (!is_digits(part)) return invalid(whole, "each of major, minor and patch must be digits");
  if (part.size() > 1 && part.front() == '0')
    return invalid(whole, "numbers have no leading zeros");
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
  if (error != std::errc{} || end != part.data() + part.size())
    return invalid(whole, "number too large");
  return value;
}

// Always yields at least one part, and keeps empty ones: "" gives {""}, "1..2" gives {"1", "",
// "2"}, and a trailing separator adds a final "".
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const auto next = text.find(separator, start);
    parts.push_back(
        text.substr(start, next == std::string_view::npos ? std::string_view::npos : next - start));
    if (next == std::string_view::npos) return parts;
    start = next + 1;
  }
}

// Because split keeps empty parts, "1.0.0-" and "1.0.0-a..b" fail the identifier check. Build
// identifiers pass true here, so "001" is allowed there but not in a prerelease.
Result<std::vector<std::string>> parse_identifiers(std::string_view whole, std::string_view text,
                                                   bool numeric_leading_zero_allowed) {
  std::vector<std::string> identifiers;
  for (const auto part : split(text, '.')) {
    if (!is_identifier(part)) return invalid(whole, "identifiers are non-empty [0-9A-Za-z-] runs");
    if (!numeric_leading_zero_allowed && is_digits(part) && part.size() > 1 &&
        part.front() == '0') {
      return invalid(whole, "numeric prerelease identifiers have no leading zeros");
    }
    identifiers.emplace_back(part);
  }
  return identifiers;
}

// Digit-only identifiers rank below any identifier with a letter or "-". For example, "9" against
// "10" returns less from the length check alone.
std::strong_ordering compare_identifier(const std::string& left, const std::string& right) {
  const bool left_numeric = is_digits(left);
  const bool right_numeric = is_digits(right);
  if (left_numeric && right_numeric) {
    // Without leading zeros, a longer run of digits is the larger number; this also avoids
    // overflow.
    if (left.size() != right.size()) return left.size() <=> right.size();
    // The lengths are equal here, so character order is numeric order: "19" < "21".
    return left.compare(right) <=> 0;
  }
  if (left_numeric != right_numeric) {
    return left_numeric ? std::strong_ordering::less : std::strong_ordering::greater;
  }
  return left.compare(right) <=> 0;
}

}  // namespace

Result<SemVer> parse_semver(std::string_view text) {
  std::string_view rest = text;
  SemVer version;
  // The build part is cut first so that a "-" inside it is not read as the start of a prerelease:
  // "1.0.0+a-b" has build {"a-b"} and no prerelease.
  if (const auto plus = rest.find('+'); plus != std::string_view::npos) {
    auto build = parse_identifiers(text, rest.substr(plus + 1), true);
    if (!build) return build.error();
    version.build = std::move(build.value());
    rest = rest.substr(0, plus);
  }
  if (const auto dash = rest.find('-'); dash != std::string_view::npos) {
    auto prerelease = parse_identifiers(text, rest.substr(dash + 1), false);
    if (!prerelease) return prerelease.error();
    version.prerelease = std::move(prerelease.value());
    rest = rest.substr(0, dash);
  }
  const auto core = split(rest, '.');
  if (core.size() != 3) return invalid(text, "expected MAJOR.MINOR.PATCH");
  // The pointers let one loop parse and store major, minor and patch in order.
  std::uint64_t* const fields[] = {&version.major, &version.minor, &version.patch};
  for (std::size_t i = 0; i < 3; ++i) {
    auto number = parse_number(text, core[i]);
    if (!number) return number.error();
    *fields[i] = number.value();
  }
  return version;
}

std::string SemVer::to_string() const {
  std::string text =
      std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  // The lead character goes only before the first identifier, and an empty list adds nothing:
  // prerelease {"rc", "1"} with no build prints "1.2.3-rc.1".
  const auto append = [&text](char lead, const std::vector<std::string>& identifiers) {
    for (std::size_t i = 0; i < identifiers.size(); ++i) {
      text += i == 0 ? lead : '.';
      text += identifiers[i];
    }
  };
  append('-', prerelease);
  append('+', build);
  return text;
}

std::strong_ordering operator<=>(const SemVer& left, const SemVer& right) {
  if (const auto order = std::tie(left.major, left.minor, left.patch) <=>
                         std::tie(right.major, right.minor, right.patch);
      order != 0) {
    return order;
  }
  // A prerelease ranks below the release it leads up to.
  if (left.prerelease.empty() != right.prerelease.empty()) {
    return left.prerelease.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  }
  // When every shared identifier is equal, the longer list ranks higher, so "1.0.0-alpha" <
  // "1.0.0-alpha.1".
  const auto shared = std::min(left.prerelease.size(), right.prerelease.size());
  for (std::size_t i = 0; i < shared; ++i) {
    if (const auto order = compare_identifier(left.prerelease[i], right.prerelease[i]);
        order != 0) {
      return order;
    }
  }
  return left.prerelease.size() <=> right.prerelease.size();
}

// Since ordering ignores build metadata, "1.0.0+a" == "1.0.0+b" holds.
bool operator==(const SemVer& left, const SemVer& right) { return (left <=> right) == 0; }

}  // namespace quarn
