/*
 * Finds a minimal perfect hash, with exactly as many slots as keys. Keys are hashed with a seed
 * and grouped into buckets by g. Buckets are placed largest first, each with the first (d1, d2)
 * displacement that puts all of its keys on slots that are free and distinct. When some bucket
 * cannot be placed, the next seed is tried, up to kSeedAttempts.
 */
#include "tools/asset_packer/perfect_hash_layout.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string_view>

namespace quarn::tools {
namespace {

// Keys per bucket on average; small buckets make displacements quick to find.
constexpr std::size_t kBucketLoad = 5;
constexpr std::uint64_t kSeedAttempts = 64;

std::optional<PerfectHashLayout> try_seed(const std::vector<std::string>& keys,
                                          std::uint64_t seed) {
  const auto slot_count = static_cast<std::uint32_t>(keys.size());
  // Rounded up: 12 keys give (12 + 4) / 5 = 3 buckets.
  const std::size_t bucket_count = (keys.size() + kBucketLoad - 1) / kBucketLoad;
  std::vector<app::KeyHash> hashes;
  std::vector<std::vector<std::size_t>> buckets(bucket_count);
  for (std::size_t index = 0; index < keys.size(); ++index) {
    hashes.push_back(app::hash_key(seed, keys[index]));
    buckets[hashes.back().g % bucket_count].push_back(index);
  }
  std::vector<std::size_t> order(bucket_count);
  for (std::size_t bucket = 0; bucket < bucket_count; ++bucket) order[bucket] = bucket;
  // Large buckets go first, while most slots are still free; the stable sort keeps equal-sized
  // buckets in index order, so the same keys always give the same layout.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t left, std::size_t right) {
    return buckets[left].size() > buckets[right].size();
  });

  constexpr std::size_t kFree = static_cast<std::size_t>(-1);
  PerfectHashLayout layout{seed, std::vector<app::Displacement>(bucket_count),
                           std::vector<std::size_t>(keys.size(), kFree)};
  for (const std::size_t bucket : order) {
    bool placed = false;
    // Up to slot_count squared pairs are tried, with d1 in the outer loop; an empty bucket fits at
    // once with {0, 0}.
    for (std::uint32_t d1 = 0; d1 < slot_count && !placed; ++d1) {
      for (std::uint32_t d2 = 0; d2 < slot_count && !placed; ++d2) {
        const app::Displacement displacement{d1, d2};
        std::set<std::uint32_t> slots;
        bool fits = true;
        for (const std::size_t key : buckets[bucket]) {
          const std::uint32_t slot = app::displaced_slot(hashes[key], displacement, slot_count);
          // The set catches two keys of the same bucket landing on one slot, which the free check
          // alone would miss.
          if (layout.slot_keys[slot] != kFree || !slots.insert(slot).second) {
            fits = false;
            break;
          }
        }
        if (!fits) continue;
        // Slots are claimed only after the whole bucket fits, so a rejected displacement leaves
        // nothing behind.
        for (const std::size_t key : buckets[bucket]) {
          layout.slot_keys[app::displaced_slot(hashes[key], displacement, slot_count)] = key;
        }
        layout.displacements[bucket] = displacement;
        placed = true;
      }
    }
    if (!placed) return std::nullopt;
  }
  return layout;
}

}  // namespace

Result<PerfectHashLayout> layout_perfect_hash(const std::vector<std::string>& keys) {
  // Identical keys always hash alike and could never share a layout, so duplicates are refused
  // before any search.
  if (std::set<std::string_view>(keys.begin(), keys.end()).size() != keys.size()) {
    return make_error("duplicate_key", "keys of a perfect hash map must be distinct");
  }
  // No keys means no buckets, which also spares try_seed a modulo by zero.
  if (keys.empty()) return PerfectHashLayout{};
  // Seeds are tried in order from 0, so the seed found for a given key list is always the same.
  for (std::uint64_t seed = 0; seed < kSeedAttempts; ++seed) {
    if (auto layout = try_seed(keys, seed)) return std::move(*layout);
  }
  return make_error("no_layout",
                    "no perfect hash layout found for " + std::to_string(keys.size()) + " keys");
}

}  // namespace quarn::tools
