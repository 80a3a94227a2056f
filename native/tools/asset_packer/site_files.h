#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/result.h"

namespace quarn::tools {

// One file of the built site: its key ("/" and the path below the site folder) and its content.
struct SiteFile {
  std::string key;
  std::string content;
};

// The whole content of one file.
Result<std::string> read_whole_file(const std::filesystem::path& path);

// Every regular file below the folder, at any depth, sorted by key so that builds are reproducible.
Result<std::vector<SiteFile>> read_site_files(const std::filesystem::path& folder);

}  // namespace quarn::tools
