#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "window_shell/plugin.h"

namespace quarn::shell::testing {

// Runs a page script in a DOM: `check_file` (a Node program given the script's file and the
// project's root, which holds jsdom among the front-end packages) runs it and prints one JSON
// value of what each of its cases did. None when Node or jsdom is missing or the output is no JSON.
inline std::optional<Json> run_script_check(const std::filesystem::path& check_file,
                                            const std::string& script) {
  const std::filesystem::path root = QUARN_REPO_ROOT;
  if (!std::filesystem::exists(root / "node_modules" / "jsdom")) return std::nullopt;
  const auto script_file =
      std::filesystem::temp_directory_path() / ("quarn-" + check_file.stem().string() + ".js");
  std::ofstream(script_file) << script;
  const std::string command = "node '" + check_file.string() + "' '" + script_file.string() +
                              "' '" + root.string() + "' 2>/dev/null";
  struct PipeCloser {
    void operator()(FILE* pipe) const { pclose(pipe); }
  };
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

}  // namespace quarn::shell::testing
