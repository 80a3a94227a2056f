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

// The subset run here: one pattern, a text or an object of components, with neither a base URL
// nor options, in ASCII (non-ASCII host names need IDNA). Inputs are checked when they are one
// URL text; inputs given as objects of components or with a base URL are not.
bool in_subset(const nlohmann::json& entry) {
  const auto& pattern = entry["pattern"];
  if (pattern.size() != 1 || !entry.contains("expected_obj")) return false;
  if (pattern[0].is_string()) return is_ascii(pattern[0].get<std::string>());
  if (!pattern[0].is_object() || pattern[0].contains("baseURL")) return false;
  for (const auto& [name, value] : pattern[0].items()) {
    if (!value.is_string() || !is_ascii(value.get<std::string>())) return false;
  }
  return true;
}

Result<UrlPattern> make_pattern(const nlohmann::json& written) {
  if (written.is_string()) return UrlPattern::parse(written.get<std::string>());
  UrlPatternInit init;
  std::optional<std::string>* const fields[] = {&init.protocol, &init.username, &init.password,
                                                &init.hostname, &init.port,     &init.pathname,
                                                &init.search,   &init.hash};
  for (std::size_t i = 0; i < std::size(component_names); ++i) {
    if (written.contains(component_names[i]))
      *fields[i] = written[component_names[i]].get<std::string>();
  }
  return UrlPattern::create(init);
}

std::size_t left_out = 0;

void PrintTo(const PatternCase& c, std::ostream* out) {
  *out << "entry " << c.index << ": " << c.entry.dump();
}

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
  const auto text = entry["pattern"][0].dump();
  auto pattern = make_pattern(entry["pattern"][0]);
  if (entry["expected_obj"] == "error") {
    EXPECT_FALSE(pattern.ok()) << text;
    return;
  }
  ASSERT_TRUE(pattern.ok()) << text << ": " << pattern.error().message;
  for (const std::string component : component_names) {
    // Unlisted components are as written in a pattern object, or match anything.
    std::string expected = listed(entry, component) ? "" : "*";
    const auto& written = entry["pattern"][0];
    if (written.is_object() && written.contains(component)) expected = written[component];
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
    std::cout << "URL pattern data: " << left_out
              << " entries outside the subset (objects with a base URL or options, non-ASCII)\n";
  }
};

const auto* const subset_report = ::testing::AddGlobalTestEnvironment(new SubsetReport);

}  // namespace
}  // namespace quarn
