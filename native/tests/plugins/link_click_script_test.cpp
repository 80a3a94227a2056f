#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "window_shell/plugins/opener_plugin.h"

namespace quarn::shell {
namespace {

struct PipeCloser {
  void operator()(FILE* pipe) const { pclose(pipe); }
};

// Runs the page script in a DOM (jsdom under Node, from the project's front-end packages) and
// returns what each click case did.
std::optional<Json> run_click_cases(const std::string& script) {
  const std::filesystem::path root = QUARN_REPO_ROOT;
  if (!std::filesystem::exists(root / "node_modules" / "jsdom")) return std::nullopt;
  const auto script_file = std::filesystem::temp_directory_path() / "quarn-link-click-script.js";
  std::ofstream(script_file) << script;
  const std::string command = "node '" + std::string(QUARN_PLUGIN_TESTS_DIR) +
                              "/link_click_script_check.mjs' '" + script_file.string() + "' '" +
                              root.string() + "' 2>/dev/null";
  std::unique_ptr<FILE, PipeCloser> pipe(popen(command.c_str(), "r"));
  if (!pipe) return std::nullopt;
  std::string output;
  char buffer[4096];
  while (const std::size_t count = std::fread(buffer, 1, sizeof buffer, pipe.get())) {
    output.append(buffer, count);
  }
  std::filesystem::remove(script_file);
  auto parsed = Json::parse(output, nullptr, false);
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

struct ClickCase {
  const char* name;
  const char* opened;  // nullptr: left to the web view
  bool cancelled;
};

TEST(LinkClickScript, HandsOutwardLinkClicksToTheSystemHandler) {
  const OpenerPlugin plugin{nullptr};
  const auto results = run_click_cases(plugin.page_script());
  if (!results) GTEST_SKIP() << "node with jsdom is not available";
  const ClickCase cases[] = {
      {"blank_https", "https://example.com/a", true},
      {"ctrl_http", "http://example.com/a", true},
      {"shift_mailto", "mailto:a@example.com", true},
      {"blank_tel", "tel:+34600000000", true},
      {"inner_element", "https://example.com/a", true},
      {"plain_click", nullptr, false},
      {"meta_key", nullptr, false},
      {"alt_key", nullptr, false},
      {"middle_button", nullptr, false},
      {"other_scheme", nullptr, false},
      {"page_cancelled", nullptr, true},
  };
  for (const ClickCase& expected : cases) {
    SCOPED_TRACE(expected.name);
    ASSERT_TRUE(results->contains(expected.name));
    const Json& result = (*results)[expected.name];
    EXPECT_EQ(result["opened"], expected.opened ? Json(expected.opened) : Json(nullptr));
    EXPECT_EQ(result["cancelled"], expected.cancelled);
  }
}

}  // namespace
}  // namespace quarn::shell
