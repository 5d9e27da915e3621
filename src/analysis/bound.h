// Bound mode: the requirement as a proven bound. Besides the calls the
// classic estimate counts, it counts qualified calls, tasks started from
// another module, calls of routines outside the project (the system
// library's) and the calls an annotation adds; it takes stack sizes and
// recursion depths from the annotation file, and says of every total
// whether it is exact, bounded given the annotations, or only a lower bound.
#ifndef MEMTALLY_ANALYSIS_BOUND_H_
#define MEMTALLY_ANALYSIS_BOUND_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analysis/annotation_file.h"
#include "analysis/left_out.h"
#include "routines/routine_table.h"
#include "scan/external_calls.h"

namespace memtally {

struct Analysis;

// The name of a status in the documents: "exact", "bounded", "atLeast".
std::string_view boundStatusName(BoundStatus status);

// The worse of two statuses.
inline BoundStatus worseStatus(BoundStatus a, BoundStatus b) {
  return a < b ? b : a;
}

// A recursion: routines that call each other, or one that calls itself,
// once the calls of stack-annotated routines are set aside. Every member's
// total is depth x largestFrame + outsideBytes: at most `depth` activations
// of its routines are on the stack at once, and the chain leaves it once.
struct Recursion {
  std::vector<const RoutineEntry*> members;  // in routine order
  std::optional<uint32_t> depth;             // annotated; none: counted as 1
  uint32_t largestFrame = 0;         // the largest overhead + params + locals
  bool largestFrameWrapped = false;  // it exceeded 32 bits and wrapped
  uint32_t outsideBytes = 0;         // the largest total of a call leaving it
  // The routine whose total gave outsideBytes; null when that was an
  // external routine's or nothing left the recursion.
  const RoutineEntry* worstOutside = nullptr;
  uint32_t totalBytes = 0;  // every member's total, modulo 2^32
  BoundStatus status = BoundStatus::kExact;
};

// What bound mode found beyond the routine table's figures.
struct BoundFacts {
  // The annotation file read, as named; empty when none was.
  std::string annotationFile;
  // Where annotations go: the file named, else the project's .mta file.
  std::string suggestedFile;
  // In file order; `used` is set once the computation is done.
  std::vector<Annotation> annotations;
  // The annotations of routines that apply, by routine: indexes into
  // `annotations`. An external routine holds its own size's annotation.
  std::unordered_map<const RoutineEntry*, uint32_t> stackOf;
  std::unordered_map<const RoutineEntry*, uint32_t> depthOf;

  // Every external name, with its sites, its size or value annotation and
  // whether a routine bound mode reached uses it, and every routine using
  // one.
  ExternalCalls externals;
  // By external name: where --check warns about it, its first use (in the
  // order of modules, lines and columns; the annotation file's last) below
  // the first of the top routine and the tasks that reaches it; line 0
  // when none does.
  std::vector<CallSite> warnSites;

  // Every recursion that bound mode reached, in the order it completed
  // them (callees first); a member's `recursion` is 1 + its index here.
  std::vector<Recursion> recursions;

  // What the top routine's own frame holds beyond a call's, which its
  // total includes: 6 for main, else 0.
  uint32_t topExtra = 0;

  // What lies below the top routine that bound mode cannot see: external
  // routines without a size, unknown names and recursions without a depth.
  uint32_t unsizedBelowTop = 0;
  uint32_t unknownBelowTop = 0;
  uint32_t unboundedBelowTop = 0;

  // What the totals of the top routine and of every task that is only a
  // lower bound leave out, by routine.
  std::unordered_map<const RoutineEntry*, LeftOut> leftOut;
};

// What the total of `entry` leaves out; null when bound mode recorded
// nothing for it (a total that is no lower bound, or a routine that is
// neither the top routine nor a task).
inline const LeftOut* leftOutOf(const BoundFacts& bound,
                                const RoutineEntry& entry) {
  const auto found = bound.leftOut.find(&entry);
  return found == bound.leftOut.end() ? nullptr : &found->second;
}

// The recursion that `entry` is a member of; null when none.
const Recursion* recursionOf(const Analysis& analysis,
                             const RoutineEntry& entry);

// The index of the external routine whose size gave the callee bytes of
// `entry`; none when a routine's total gave them, or nothing did.
inline std::optional<uint32_t> worstExternalOf(const RoutineEntry& entry) {
  if (entry.worstExternal == 0) return std::nullopt;
  return entry.worstExternal - 1;
}

// Computes, in bound mode, the total and status of `top` (may be null) and
// of every task of the analysis and every routine they reach, with overhead
// 9 for every frame and `topOverhead` for the top routine's own; records
// how each total counts, the recursions, the external names reached and
// where each is warned about, what the totals leave out and the top
// routine's extra bytes, and fills analysis.total. What lies only below a
// routine whose stack annotation gives its total is not reached through
// it. Annotations are applied and checked already.
void computeBound(Analysis& analysis, RoutineEntry* top, uint32_t topOverhead);

// Adds the warnings of --check about what bound mode cannot see: every
// external routine without a size and every unknown name that it reached,
// once each, at its first use below the first of the top routine and the
// tasks that reaches it, and every recursion without a depth, at a
// member's definition.
void addBoundWarnings(Analysis& analysis);

}  // namespace memtally

#endif  // MEMTALLY_ANALYSIS_BOUND_H_
