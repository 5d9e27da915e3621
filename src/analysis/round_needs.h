// Bound mode: what one round through a recursion needs below a routine
// whose stack annotation closes it. The annotation gives the routine's
// total, its recursion included, so bound mode follows none of its calls
// back into the recursion; it still checks the annotation against the
// deepest the routine's calls reach through the other members, not
// calling it again, and what those call outside the recursion.
#ifndef MEMTALLY_ANALYSIS_ROUND_NEEDS_H_
#define MEMTALLY_ANALYSIS_ROUND_NEEDS_H_

#include <cstdint>
#include <optional>
#include <vector>

#include "analysis/bound.h"
#include "analysis/bound_graph.h"

namespace memtally {

// A need beyond 32 bits: the need wrapped around, or something below it
// did. Needs are counted up to it and no further.
inline constexpr uint64_t kBeyond32Bits = uint64_t{UINT32_MAX} + 1;

// The sum of two needs, kBeyond32Bits when it exceeds 32 bits.
inline uint64_t addNeeds(uint64_t a, uint64_t b) {
  return a + b > UINT32_MAX ? kBeyond32Bits : a + b;
}

// The rounds through the recursions of a graph, each recursion of the whole
// graph taken part by part, as its stack annotations cut it: a part is a
// routine that no stack annotation closes at, or a recursion of such
// routines.
class RoundNeeds {
 public:
  // The routines of `graph`, with their recursions of the whole graph by
  // node (`whole`) and their annotations in `bound`; both must stay as
  // they are.
  RoundNeeds(const BoundGraph& graph, const BoundFacts& bound,
             const std::vector<uint32_t>& whole);

  // Takes `part`, a part of a recursion of the whole graph: a routine
  // without a stack annotation, or several calling each other (or one
  // calling itself) `depth` times at most (once without a depth). Every
  // part it calls in that recursion is taken already, and every routine
  // it calls outside it has its total.
  void take(const std::vector<uint32_t>& part, std::optional<uint32_t> depth);

  // The deepest that the calls of the stack-annotated routine `node` into
  // its recursion need, not calling `node` again: each call of another
  // annotated member counts its annotation. Up to kBeyond32Bits; none when
  // it calls into no recursion.
  std::optional<uint64_t> below(uint32_t node) const;

 private:
  // The deepest need of the paths below a point by the annotated routine
  // each ends in (kNoEnd: in none), kept for two different ends: enough to
  // leave any one of them out.
  struct Deepest {
    uint64_t bytes[2] = {0, 0};
    uint32_t end[2] = {kEmpty, kEmpty};

    void take(uint64_t need, uint32_t at);
    void takeAll(const Deepest& other) {
      for (int i = 0; i < 2; ++i) {
        if (other.end[i] != kEmpty) take(other.bytes[i], other.end[i]);
      }
    }
    void add(uint64_t bytes);
    uint64_t without(uint32_t node) const {
      return end[0] != node ? bytes[0] : bytes[1];
    }
  };
  static constexpr uint32_t kNoEnd = UINT32_MAX;
  static constexpr uint32_t kEmpty = UINT32_MAX - 1;

  // The need of the call of `callee` by `caller` as it leaves the part, in
  // `deepest` and in `closed` (the need when every annotated member counts
  // nothing).
  void takeCall(uint32_t caller, uint32_t callee, uint32_t part,
                Deepest& deepest, uint64_t& closed) const;
  void takeExternals(uint32_t node, Deepest& deepest, uint64_t& closed) const;
  uint64_t annotated(uint32_t node) const;

  const BoundGraph& graph_;
  const BoundFacts& bound_;
  const std::vector<uint32_t>& whole_;
  std::vector<uint32_t> part_;    // by node: its part, as taken
  std::vector<Deepest> deepest_;  // by node: its part's
  std::vector<uint64_t> closed_;  // by node: its part's
  uint32_t parts_ = 0;
};

}  // namespace memtally

#endif  // MEMTALLY_ANALYSIS_ROUND_NEEDS_H_
