// Runs every entry of the web-platform-tests URL data through the parser and the getters.
#include <gtest/gtest.h>

#include <iostream>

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

// Internationalised host names are left out: the parser refuses a host that still holds
// non-ASCII after percent-decoding, or a punycode ("xn--") label, with the code
// "idna_unsupported". Those cases, and the cases whose expected host is punycode, are skipped.
bool needs_idna(const nlohmann::json& entry, const Result<Url>& parsed) {
  if (!parsed.ok() && parsed.error().code == "idna_unsupported") return true;
  return entry.contains("hostname") &&
         entry["hostname"].get<std::string>().find("xn--") != std::string::npos;
}

int skipped_for_idna = 0;

class UrlWpt : public ::testing::TestWithParam<UrlCase> {};

TEST_P(UrlWpt, ParsesAsTheWebPlatformDoes) {
  const auto& entry = GetParam().entry;
  const auto input = entry["input"].get<std::string>();
  Result<Url> parsed = entry["base"].is_string()
                           ? parse_url(input, entry["base"].get<std::string>())
                           : parse_url(input);
  if (needs_idna(entry, parsed)) {
    ++skipped_for_idna;
    GTEST_SKIP() << "needs IDNA: " << input;
  }
  if (entry.value("failure", false)) {
    EXPECT_FALSE(parsed.ok()) << input << " parsed as " << (parsed.ok() ? parsed->href() : "");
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
}

INSTANTIATE_TEST_SUITE_P(UrlTestData, UrlWpt, ::testing::ValuesIn(load_cases()),
                         [](const ::testing::TestParamInfo<UrlCase>& info) {
                           return "entry_" + std::to_string(info.param.index);
                         });

class IdnaSkipReport : public ::testing::Environment {
 public:
  void TearDown() override {
    if (skipped_for_idna > 0) {
      std::cout << "URL data: " << skipped_for_idna
                << " cases skipped (internationalised host names)\n";
    }
  }
};

const auto* const idna_report = ::testing::AddGlobalTestEnvironment(new IdnaSkipReport);

}  // namespace
}  // namespace quarn
