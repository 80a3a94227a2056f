/*
 * Loads the built site into memory. read_site_files walks the folder recursively, reads each
 * regular file with read_whole_file and returns the files sorted by key. The first unreadable file
 * or listing failure ends the walk with an error.
 */
#include "tools/asset_packer/site_files.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

namespace quarn::tools {

Result<std::string> read_whole_file(const std::filesystem::path& path) {
  std::ifstream stream(path, std::ios::binary);
  if (!stream) return make_error("unreadable", "cannot open " + path.string());
  // Reads the stream in binary mode to its end, so the bytes come back unchanged.
  std::string content((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  if (stream.bad()) return make_error("unreadable", "cannot read " + path.string());
  return content;
}

Result<std::vector<SiteFile>> read_site_files(const std::filesystem::path& folder) {
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    return make_error("missing_site", "the built front end " + folder.string() +
                                          " is not a folder; run `npx vite build` first");
  }
  std::vector<SiteFile> files;
  // The error_code overloads report failures through error instead of throwing. The loop stops as
  // soon as error is set, including by is_regular_file, and the walk is then reported as
  // unlistable below.
  std::filesystem::recursive_directory_iterator walker(folder, error);
  for (; !error && walker != std::filesystem::recursive_directory_iterator();
       walker.increment(error)) {
    if (!walker->is_regular_file(error)) continue;
    auto content = read_whole_file(walker->path());
    if (!content) return content.error();
    // folder/assets/app.js gives the key "/assets/app.js", with forward slashes on every platform.
    const std::string relative = walker->path().lexically_relative(folder).generic_string();
    files.push_back(SiteFile{"/" + relative, std::move(content).value()});
  }
  if (error)
    return make_error("unreadable", "cannot list " + folder.string() + ": " + error.message());
  std::sort(files.begin(), files.end(),
            [](const SiteFile& left, const SiteFile& right) { return left.key < right.key; });
  return files;
}

}  // namespace quarn::tools
