// Runs the string-pattern entries of the web-platform-tests URL Pattern data.
#include <gtest/gtest.h>

#include <iostream>
#include <map>

#include "base/url_pattern.h"
#include "wpt_data.h"

namespace quarn {
namespace {

const char* const component_names[] = {"protocol", "username", "password", "hostname",
                                       "port",     "pathname", "search",   "hash"};

struct PatternCase {
  std::size_t index = 0;
  nlohmann::json entry;
};

bool is_ascii(const std::string& text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// The subset run here: one pattern text with neither a base URL nor options, in ASCII, without
// regular-expression groups "(…)". Entries with a pattern object, a base URL, options, non-ASCII
// text (host names need IDNA) or regexp groups are counted as left out.
bool in_subset(const nlohmann::json& entry) {
  const auto& pattern = entry["pattern"];
  if (pattern.size() != 1 || !pattern[0].is_string()) return false;
  const auto text = pattern[0].get<std::string>();
  if (!is_ascii(text) || text.find('(') != std::string::npos) return false;
  if (!entry.contains("expected_obj")) return false;
  return true;
}

std::size_t left_out = 0;

std::vector<PatternCase> load_cases() {
  std::vector<PatternCase> cases;
  const auto data = testing::load_wpt_json("urlpatterntestdata.json");
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (in_subset(data[i])) {
      cases.push_back({i, data[i]});
    } else {
      ++left_out;
    }
  }
  return cases;
}

bool listed(const nlohmann::json& entry, const std::string& component) {
  if (!entry.contains("exactly_empty_components")) return false;
  for (const auto& name : entry["exactly_empty_components"]) {
    if (name == component) return true;
  }
  return false;
}

const std::string& pattern_component(const UrlPattern& pattern, std::string_view name) {
  if (name == "protocol") return pattern.protocol();
  if (name == "username") return pattern.username();
  if (name == "password") return pattern.password();
  if (name == "hostname") return pattern.hostname();
  if (name == "port") return pattern.port();
  if (name == "pathname") return pattern.pathname();
  if (name == "search") return pattern.search();
  return pattern.hash();
}

const UrlPatternComponentResult& result_component(const UrlPatternResult& result,
                                                  std::string_view name) {
  if (name == "protocol") return result.protocol;
  if (name == "username") return result.username;
  if (name == "password") return result.password;
  if (name == "hostname") return result.hostname;
  if (name == "port") return result.port;
  if (name == "pathname") return result.pathname;
  if (name == "search") return result.search;
  return result.hash;
}

using GroupMap = std::map<std::string, std::optional<std::string>>;

GroupMap expected_groups(const nlohmann::json& groups) {
  GroupMap out;
  for (const auto& [name, value] : groups.items()) {
    out[name] =
        value.is_null() ? std::nullopt : std::optional<std::string>(value.get<std::string>());
  }
  return out;
}

class UrlPatternWpt : public ::testing::TestWithParam<PatternCase> {};

TEST_P(UrlPatternWpt, CompilesAndMatchesAsTheWebPlatformDoes) {
  const auto& entry = GetParam().entry;
  const auto text = entry["pattern"][0].get<std::string>();
  auto pattern = UrlPattern::parse(text);
  if (entry["expected_obj"] == "error") {
    EXPECT_FALSE(pattern.ok()) << text;
    return;
  }
  ASSERT_TRUE(pattern.ok()) << text << ": " << pattern.error().message;
  for (const std::string component : component_names) {
    std::string expected = listed(entry, component) ? "" : "*";
    if (entry["expected_obj"].contains(component)) expected = entry["expected_obj"][component];
    EXPECT_EQ(pattern_component(pattern.value(), component), expected) << text << " " << component;
  }
  if (!entry.contains("inputs") || entry["inputs"].size() != 1 || !entry["inputs"][0].is_string() ||
      entry["expected_match"] == "error") {
    return;
  }
  const auto input = entry["inputs"][0].get<std::string>();
  const auto result = pattern->exec(input);
  if (entry["expected_match"].is_null()) {
    EXPECT_FALSE(result.has_value()) << text << " matched " << input;
    return;
  }
  ASSERT_TRUE(result.has_value()) << text << " did not match " << input;
  for (const std::string component : component_names) {
    std::string expected_input;
    GroupMap groups;
    if (entry["expected_match"].contains(component)) {
      expected_input = entry["expected_match"][component]["input"];
      groups = expected_groups(entry["expected_match"][component]["groups"]);
    } else if (!listed(entry, component)) {
      groups["0"] = "";
    }
    const auto& actual = result_component(*result, component);
    EXPECT_EQ(actual.input, expected_input) << text << " " << component;
    EXPECT_EQ(GroupMap(actual.groups.begin(), actual.groups.end()), groups)
        << text << " " << component;
  }
}

INSTANTIATE_TEST_SUITE_P(UrlPatternTestData, UrlPatternWpt, ::testing::ValuesIn(load_cases()),
                         [](const ::testing::TestParamInfo<PatternCase>& info) {
                           return "entry_" + std::to_string(info.param.index);
                         });

class SubsetReport : public ::testing::Environment {
 public:
  void TearDown() override {
    std::cout << "URL pattern data: " << left_out << " entries outside the string-pattern subset\n";
  }
};

const auto* const subset_report = ::testing::AddGlobalTestEnvironment(new SubsetReport);

}  // namespace
}  // namespace quarn
