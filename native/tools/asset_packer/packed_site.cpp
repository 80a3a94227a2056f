/*
 * Builds the packed asset table from the site files. It lays out a minimal perfect hash over their
 * keys, Brotli-compresses each file in the slot order that layout gives, and hashes the content of
 * each ".js" file in the order the files arrive.
 */
#include "tools/asset_packer/packed_site.h"

#include <brotli/encode.h>

#include "tools/asset_packer/perfect_hash_layout.h"
#include "tools/asset_packer/script_hash.h"

namespace quarn::tools {

Result<std::string> compress_brotli(std::string_view bytes) {
  // Sized for the worst case first and shrunk to the real size afterwards; a worst case of zero
  // means the input was too large to bound, and that is treated as failure.
  std::string stored(BrotliEncoderMaxCompressedSize(bytes.size()), '\0');
  std::size_t stored_size = stored.size();
  if (stored.empty() ||
      !BrotliEncoderCompress(BROTLI_MAX_QUALITY, 22, BROTLI_MODE_GENERIC, bytes.size(),
                             reinterpret_cast<const std::uint8_t*>(bytes.data()), &stored_size,
                             reinterpret_cast<std::uint8_t*>(stored.data()))) {
    return make_error("compression_failed", "Brotli compression failed");
  }
  stored.resize(stored_size);
  return stored;
}

Result<PackedSite> pack_site(const std::vector<SiteFile>& files) {
  std::vector<std::string> keys;
  keys.reserve(files.size());
  for (const SiteFile& file : files) keys.push_back(file.key);
  auto layout = layout_perfect_hash(keys);
  if (!layout) return layout.error();

  PackedSite site{layout->seed, layout->displacements, {}, {}};
  // Each slot_keys entry is the index of the file in that slot, so slots is filled in exactly the
  // layout's order.
  for (const std::size_t index : layout->slot_keys) {
    auto stored = compress_brotli(files[index].content);
    if (!stored)
      return make_error(stored.error().code, stored.error().message + ": " + files[index].key);
    site.slots.push_back(PackedFile{files[index].key, std::move(stored).value()});
  }
  for (const SiteFile& file : files) {
    if (file.key.ends_with(".js")) site.script_hashes.push_back(script_hash_source(file.content));
  }
  return site;
}

}  // namespace quarn::tools
