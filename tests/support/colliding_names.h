// Routine names built to defeat a NameMap whose key an attacker knows: a
// table hashing them under that key would keep them all in one bucket.
#ifndef MEMTALLY_TESTS_SUPPORT_COLLIDING_NAMES_H_
#define MEMTALLY_TESTS_SUPPORT_COLLIDING_NAMES_H_

#include <cstddef>
#include <string>
#include <vector>

#include "base/sip_hash.h"

namespace memtally::testing {

// The key the names are built for: the one a SipKey holds unless set.
inline constexpr SipKey kKnownKey{};

// Returns `count` distinct lower-case identifiers, all of one length, that
// a NameMap hashing under kKnownKey puts into one bucket once it holds
// `held` names (at least `count`). Found by trying names in turn, so the
// cost grows as count times held.
std::vector<std::string> sipCollidingNames(size_t count, size_t held);

// Returns `count` ordinary identifiers, r0, r1 and so on, chosen against no
// key: what the colliding names are measured against.
std::vector<std::string> ordinaryNames(size_t count);

// The entries that looking up every key of `map` once passes in the key's
// bucket, its own included: n(n + 1) / 2 for each bucket of n entries. About
// 1.5 per key when the keys spread over the buckets; about half the number of
// keys per key when they all share one.
template <typename Map>
size_t lookupSteps(const Map& map) {
  size_t steps = 0;
  for (size_t bucket = 0; bucket < map.bucket_count(); ++bucket) {
    const size_t entries = map.bucket_size(bucket);
    steps += entries * (entries + 1) / 2;
  }
  return steps;
}

}  // namespace memtally::testing

#endif  // MEMTALLY_TESTS_SUPPORT_COLLIDING_NAMES_H_
