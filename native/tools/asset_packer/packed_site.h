#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "src/lib/asset_table/asset_key_hash.h"
#include "tools/asset_packer/site_files.h"

namespace quarn::tools {

// A stored entry: the key and the Brotli stream of the file.
struct PackedFile {
  std::string key;
  std::string stored;
};

// The asset table as the packer lays it out, owning its bytes; the emitted source is a constant
// copy of exactly this.
struct PackedSite {
  std::uint64_t seed = 0;
  std::vector<app::Displacement> displacements;
  std::vector<PackedFile> slots;           // in slot order
  std::vector<std::string> script_hashes;  // one "'sha256-…'" per ".js" file, in key order
};

// One complete Brotli stream of the bytes (window of 22 bits, best quality).
Result<std::string> compress_brotli(std::string_view bytes);

Result<PackedSite> pack_site(const std::vector<SiteFile>& files);

}  // namespace quarn::tools
