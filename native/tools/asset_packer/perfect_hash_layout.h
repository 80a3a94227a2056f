#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "src/lib/asset_table/asset_key_hash.h"

namespace quarn::tools {

// Where each key goes in a PerfectHashMap: the seed, one displacement pair per bucket, and for
// every slot the index of the key that occupies it.
struct PerfectHashLayout {
  std::uint64_t seed = 0;
  std::vector<app::Displacement> displacements;
  std::vector<std::size_t> slot_keys;
};

// Keys must be distinct. No keys give an empty layout (no pairs, no slots).
Result<PerfectHashLayout> layout_perfect_hash(const std::vector<std::string>& keys);

}  // namespace quarn::tools
