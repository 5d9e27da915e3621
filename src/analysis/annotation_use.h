// Bound mode: which annotations the computation used, and the warnings of
// --check about those that change nothing.
#ifndef MEMTALLY_ANALYSIS_ANNOTATION_USE_H_
#define MEMTALLY_ANALYSIS_ANNOTATION_USE_H_

#include "analysis/analysis.h"
#include "analysis/bound.h"

namespace memtally {

// Sets whether each annotation was used, once bound mode has computed, from
// what refers to it: a calls annotation that added a call, a stack
// annotation of a routine or an external routine that bound mode reached,
// a recursion annotation of a routine in a recursion, a value annotation of
// a name a reached routine uses.
void markUsedAnnotations(BoundFacts& bound);

// Adds the warnings of --check about annotations that change nothing: a
// recursion annotation on a routine that nothing reaches or that is in no
// recursion, a stack annotation on a routine or an external routine that
// nothing reaches (the top routine's and a task's are always used), a value
// annotation of names that nothing reached uses.
void addStaleAnnotationWarnings(Analysis& analysis);

}  // namespace memtally

#endif  // MEMTALLY_ANALYSIS_ANNOTATION_USE_H_
