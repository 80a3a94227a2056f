#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "src/lib/asset_table/perfect_hash_map.h"
#include "window_shell/asset_source.h"

namespace quarn::app {

// A content-security-policy source expression, "'sha256-<Base64>'", with the directive it belongs
// to.
struct HashSource {
  std::string_view kind;
  std::string_view source;
};

inline constexpr std::string_view kScriptSourceKind = "script-src";

// One front-end file: its key ("/index.html") and the Brotli stream of its whole content.
struct AssetFile {
  std::string_view key;
  std::string_view stored;
};

// The hashes of one HTML page's inline scripts.
struct PageScriptHashes {
  std::string_view key;
  std::span<const HashSource> hashes;
};

// The front end built into the executable. Only views of constant data: building one costs a few
// pointers, and every lookup decodes afresh, so the table never holds a decoded copy.
class AssetTable final : public shell::AssetSource {
 public:
  AssetTable(PerfectHashMap<AssetFile> files, std::span<const HashSource> script_hashes,
             PerfectHashMap<PageScriptHashes> page_script_hashes = {});

  // The decoded content of the file with exactly this key, or nothing when there is none or its
  // stream does not decode.
  std::optional<std::string> lookup(std::string_view key) const;

  // Every file with its bytes as stored (compressed), in the table's own order.
  std::span<const AssetFile> entries() const { return files_.slots; }

  std::span<const HashSource> script_hashes() const { return script_hashes_; }

  // The script hashes plus those of the page's own inline scripts.
  std::vector<HashSource> csp_sources(std::string_view page_key) const;

  // Nothing to set up: the data is constant.
  void prepare() const override {}

  shell::AssetResponse serve(std::string_view request_path) const override;

 private:
  PerfectHashMap<AssetFile> files_;
  std::span<const HashSource> script_hashes_;
  PerfectHashMap<PageScriptHashes> page_script_hashes_;
};

}  // namespace quarn::app
