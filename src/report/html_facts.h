// What the page reads of the analysis's records of bound mode and of the
// deepest call chains, read in this one place into records of the page's
// own: the annotation file, the external routines, the unknown names, the
// recursions, which of them each routine meets, the listed chains and what
// each step adds.
#ifndef MEMTALLY_REPORT_HTML_FACTS_H_
#define MEMTALLY_REPORT_HTML_FACTS_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analysis/analysis.h"

namespace memtally {

// A use of a name outside the project, in a module or in the annotation
// file (a calls annotation's callee).
struct PageSite {
  std::string_view file;
  uint32_t line = 0;
  uint32_t column = 1;
  uint32_t position = 0;  // in the name's "sites" of the document
};

// A name outside the project: a routine the project calls, or an unknown
// name (neither declared, a routine nor classified by an annotation).
struct PageName {
  std::string_view name;          // as first written: "Debug.Print"
  std::optional<uint32_t> bytes;  // a routine's annotated size; none: unknown
  bool reached = false;           // a routine bound mode reached uses it
  // Where --check warns about it: its first use below the first of the top
  // routine and the tasks that reaches it; none when nothing reaches it.
  std::optional<PageSite> firstUse;
};

// A recursion bound mode reached.
struct PageRecursion {
  std::span<const RoutineEntry* const> members;  // in routine order
  std::optional<uint32_t> depth;                 // annotated; none: unknown
  uint32_t largestFrame = 0;
  uint32_t totalBytes = 0;
  BoundStatus status = BoundStatus::kExact;
  bool largestFrameWrapped = false;  // it exceeded 4294967295 and wrapped
};

// Bound mode's findings as the page reads them. The views stay valid while
// the analysis lives.
struct BoundView {
  std::string_view annotationFile;  // the file read; empty when none was
  std::string_view suggestedFile;   // where an annotation would go
  // Each in the order and at the positions of the document's
  // "externalCalls", "unknownNames" and "recursions".
  std::vector<PageName> externals;
  std::vector<PageName> unknownNames;
  std::vector<PageRecursion> recursions;
  // The external routines each routine calls, by position in `externals`,
  // first met first.
  std::unordered_map<const RoutineEntry*, std::vector<uint32_t>> calls;
  // By index of a name of the analysis's external names: its position in
  // `externals` or `unknownNames`, whichever holds it; none for a name a
  // value annotation classifies.
  std::vector<std::optional<uint32_t>> positions;
  // The position of the recursion each member belongs to.
  std::unordered_map<const RoutineEntry*, uint32_t> recursionOf;
};

// Reads the findings of a bound-mode analysis; empty for a classic one.
BoundView readBoundView(const Analysis& analysis);

// A deepest call chain as the reports list it (see listChains).
struct PageChain {
  const RoutineEntry* from = nullptr;
  std::vector<const RoutineEntry*> steps;  // from `from` on
  // Where it goes on as an earlier chain lists it; null when listed whole.
  const RoutineEntry* continuesAs = nullptr;
  // Bound mode: the external routine (its position in BoundView's
  // externals) that ends the chain; none when the chain ends in a routine.
  std::optional<uint32_t> external;
};

// The chains of the top routine and of every task, in that order; none
// when there is no top routine, as in the document. `bound` is the
// analysis's, read by readBoundView.
std::vector<PageChain> readChains(const Analysis& analysis,
                                  const BoundView& bound);

// The routines the chains and the call trees start from: the top routine,
// when there is one, then every task.
std::vector<const RoutineEntry*> readChainStarts(const Analysis& analysis);

// How a step of a chain counts its bytes.
enum class PageStepKind {
  kFrame,            // overhead + params + locals
  kRecursion,        // bound mode: depth x the recursion's largest frame
  kStackAnnotation,  // bound mode: the routine's annotated stack
};

// What one step of a chain adds to the chain's total.
struct PageStep {
  PageStepKind kind = PageStepKind::kFrame;
  uint32_t overhead = 0;  // kFrame: the invocation overhead charged
  // kRecursion: the recursion's position in BoundView's, and the depth
  // counted (1 without an annotated one).
  uint32_t recursion = 0;
  uint32_t depth = 1;
  // What the top routine's own frame adds to a recursion or an annotated
  // stack on its own chain; else 0.
  uint32_t extra = 0;
  uint32_t bytes = 0;    // the step's share of the chain's total
  bool wrapped = false;  // that share exceeded 4294967295 and wrapped
};

// The figures of `step`, the first of its chain when `first` is set.
PageStep readStep(const Analysis& analysis, const RoutineEntry& step,
                  bool first);

}  // namespace memtally

#endif  // MEMTALLY_REPORT_HTML_FACTS_H_
