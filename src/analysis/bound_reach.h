// Bound mode: what the top routine and the tasks reach over the calls it
// follows, once every total is computed. The calls of a routine whose stack
// annotation gives its total are not followed: what lies only below it is
// not reached through it, so it keeps no figures, no status and no
// warnings from there.
#ifndef MEMTALLY_ANALYSIS_BOUND_REACH_H_
#define MEMTALLY_ANALYSIS_BOUND_REACH_H_

#include <cstdint>
#include <vector>

#include "analysis/bound_graph.h"

namespace memtally {

struct Analysis;

// Settles what `roots` (nodes of `graph`: the top routine first when
// `withTop`, then every task) reach over the calls bound mode counts
// (countsCall with `whole`) of routines whose calls it follows: forgets the
// figures of every routine computed that none reaches and the recursions of
// none but those; marks every external name a reached routine uses reached and
// records where
// --check warns about it (BoundFacts::warnSites); records what the top
// routine's total, and every task's that is only a lower bound, leaves out
// (BoundFacts::leftOut, unsizedBelowTop, unknownBelowTop,
// unboundedBelowTop).
void settleReach(Analysis& analysis, const BoundGraph& graph,
                 const std::vector<uint32_t>& whole,
                 const std::vector<uint32_t>& roots, bool withTop);

}  // namespace memtally

#endif  // MEMTALLY_ANALYSIS_BOUND_REACH_H_
