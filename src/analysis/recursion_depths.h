// Bound mode's check of the recursion annotations against the whole call
// graph: the members of one recursion must be given one depth, wherever the
// recursion is, whether or not anything reaches it.
#ifndef MEMTALLY_ANALYSIS_RECURSION_DEPTHS_H_
#define MEMTALLY_ANALYSIS_RECURSION_DEPTHS_H_

#include <vector>

#include "analysis/annotation_file.h"
#include "analysis/bound.h"
#include "routines/routine_table.h"

namespace memtally {

// Returns an error for every recursion annotation of `bound` whose depth
// disagrees with the first (in routine order) given to another member of
// its recursion: routines of `table` that call each other, or one that
// calls itself, once a stack-annotated routine's calls into its own
// recursion are set aside, as bound mode computes them.
std::vector<AnnotationError> checkRecursionDepths(const RoutineTable& table,
                                                  const BoundFacts& bound);

}  // namespace memtally

#endif  // MEMTALLY_ANALYSIS_RECURSION_DEPTHS_H_
