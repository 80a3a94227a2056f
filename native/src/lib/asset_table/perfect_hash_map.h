#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "src/lib/asset_table/asset_key_hash.h"

namespace quarn::app {

// An immutable map laid out at build time: one hash, one displacement pair, one slot, one exact key
// comparison. Entry is any record with a `key` member; every slot holds exactly one entry.
template <typename Entry>
struct PerfectHashMap {
  std::uint64_t seed = 0;
  std::span<const Displacement> displacements;
  std::span<const Entry> slots;

  const Entry* find(std::string_view key) const {
    if (slots.empty() || displacements.empty()) return nullptr;
    const KeyHash hash = hash_key(seed, key);
    const Displacement& displacement = displacements[hash.g % displacements.size()];
    const Entry& entry =
        slots[displaced_slot(hash, displacement, static_cast<std::uint32_t>(slots.size()))];
    return entry.key == key ? &entry : nullptr;
  }
};

}  // namespace quarn::app
