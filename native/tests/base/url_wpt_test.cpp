// Runs every entry of the web-platform-tests URL data through the parser and the getters.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <string>

#include "base/url.h"
#include "wpt_data.h"

namespace quarn {
namespace {

struct UrlCase {
  std::size_t index = 0;
  nlohmann::json entry;
};

void PrintTo(const UrlCase& c, std::ostream* out) {
  *out << "entry " << c.index << ": " << c.entry.dump();
}

std::vector<UrlCase> load_cases() {
  std::vector<UrlCase> cases;
  const auto data = testing::load_wpt_json("urltestdata.json");
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (data[i].is_object()) cases.push_back({i, data[i]});
  }
  return cases;
}

// Hosts that the URL Standard's data accept and libidn2 2.3 refuses: after the UTS #46 mapping it
// checks labels by IDNA2008 rather than by the UTS #46 status table alone. Each row must still
// differ; the cases are skipped with their reason and counted.
const std::map<std::string, std::string, std::less<>> kLibidn2Refusals = {
    {"http://a.b.c.xn--pokxncvks", "an A-label whose decoded characters UTS #46 maps"},
    {"http://10.0.0.xn--pokxncvks", "an A-label whose decoded characters UTS #46 maps"},
    {"http://a.b.c.XN--pokxncvks", "an A-label whose decoded characters UTS #46 maps"},
    {"http://a.b.c.Xn--pokxncvks", "an A-label whose decoded characters UTS #46 maps"},
    {"http://10.0.0.XN--pokxncvks", "an A-label whose decoded characters UTS #46 maps"},
    {"http://10.0.0.xN--pokxncvks", "an A-label whose decoded characters UTS #46 maps"},
    {"ftp://%e2%98%83", "a symbol (U+2603) that IDNA2008 disallows and UTS #46 keeps"},
    {"https://%e2%98%83", "a symbol (U+2603) that IDNA2008 disallows and UTS #46 keeps"},
    {"file://xn--/p", "the label \"xn--\", whose empty Punycode libidn2 refuses"},
    {"https://xn--/", "the label \"xn--\", whose empty Punycode libidn2 refuses"},
};

int passed_cases = 0;
int skipped_cases = 0;

class UrlWpt : public ::testing::TestWithParam<UrlCase> {};

TEST_P(UrlWpt, ParsesAsTheWebPlatformDoes) {
  const auto& entry = GetParam().entry;
  const auto input = entry["input"].get<std::string>();
  Result<Url> parsed = entry["base"].is_string()
                           ? parse_url(input, entry["base"].get<std::string>())
                           : parse_url(input);
  if (const auto refusal = kLibidn2Refusals.find(input); refusal != kLibidn2Refusals.end()) {
    ASSERT_FALSE(parsed.ok()) << input << " parses now: take it off the list of refusals";
    ++skipped_cases;
    GTEST_SKIP() << "libidn2 refuses " << refusal->second;
  }
  if (entry.value("failure", false)) {
    EXPECT_FALSE(parsed.ok()) << input << " parsed as " << (parsed.ok() ? parsed->href() : "");
    if (!parsed.ok()) ++passed_cases;
    return;
  }
  ASSERT_TRUE(parsed.ok()) << input << ": " << parsed.error().message;
  const Url& url = parsed.value();
  EXPECT_EQ(url.href(), entry["href"].get<std::string>());
  EXPECT_EQ(url.protocol(), entry["protocol"].get<std::string>());
  EXPECT_EQ(url.username, entry["username"].get<std::string>());
  EXPECT_EQ(url.password, entry["password"].get<std::string>());
  EXPECT_EQ(url.host_and_port(), entry["host"].get<std::string>());
  EXPECT_EQ(url.hostname(), entry["hostname"].get<std::string>());
  EXPECT_EQ(url.port_text(), entry["port"].get<std::string>());
  EXPECT_EQ(url.pathname(), entry["pathname"].get<std::string>());
  EXPECT_EQ(url.search(), entry["search"].get<std::string>());
  EXPECT_EQ(url.hash(), entry["hash"].get<std::string>());
  if (!HasFailure()) ++passed_cases;
}

INSTANTIATE_TEST_SUITE_P(UrlTestData, UrlWpt, ::testing::ValuesIn(load_cases()),
                         [](const ::testing::TestParamInfo<UrlCase>& info) {
                           return "entry_" + std::to_string(info.param.index);
                         });

class CaseCountReport : public ::testing::Environment {
 public:
  void TearDown() override {
    std::cout << "URL data: " << passed_cases << " cases passed, " << skipped_cases
              << " skipped (hosts libidn2 refuses)\n";
  }
};

const auto* const case_count_report = ::testing::AddGlobalTestEnvironment(new CaseCountReport);

}  // namespace
}  // namespace quarn
