/*
 * Serves the application's embedded files. Keys are looked up in perfect-hash maps, and the stored
 * data is Brotli-decoded on each hit. A request tries the candidate keys from asset_path in order
 * and answers with the first one found. The table also joins the script hashes shared by all pages
 * with those of one page to give the sources of a content security policy.
 */
#include "src/lib/asset_table/asset_table.h"

#include <utility>

#include "src/lib/asset_table/asset_path.h"
#include "src/lib/asset_table/brotli_stream.h"
#include "src/lib/asset_table/content_type.h"
#include "src/lib/asset_table/utf8_repair.h"

namespace quarn::app {

AssetTable::AssetTable(PerfectHashMap<AssetFile> files, std::span<const HashSource> script_hashes,
                       PerfectHashMap<PageScriptHashes> page_script_hashes)
    : files_(files), script_hashes_(script_hashes), page_script_hashes_(page_script_hashes) {}

std::optional<std::string> AssetTable::lookup(std::string_view key) const {
  const AssetFile* file = files_.find(key);
  if (file == nullptr) return std::nullopt;
  return decode_brotli_stream(file->stored);
}

std::vector<HashSource> AssetTable::csp_sources(std::string_view page_key) const {
  std::vector<HashSource> sources(script_hashes_.begin(), script_hashes_.end());
  if (const PageScriptHashes* page = page_script_hashes_.find(page_key)) {
    sources.insert(sources.end(), page->hashes.begin(), page->hashes.end());
  }
  return sources;
}

shell::AssetResponse AssetTable::serve(std::string_view request_path) const {
  const std::string path = asset_path_from_request(request_path);
  for (const std::string& key : asset_candidate_keys(path)) {
    std::optional<std::string> body = lookup(key);
    if (!body) continue;
    // Only bodies matched through an ".html" key are repaired as UTF-8; other assets are passed on
    // byte for byte.
    if (key.ends_with(".html")) body = repair_utf8(*body);
    // The content type is worked out from the request path and the body, not from the matched key,
    // so "about" served from "/about.html" is typed from "about".
    std::string content_type(asset_content_type(path, *body));
    return shell::AssetResponse{200, std::move(content_type), std::move(*body)};
  }
  // Reached only when all four keys miss, including the start page key.
  return shell::AssetResponse{500, "text/plain", "asset not found: " + path};
}

}  // namespace quarn::app
