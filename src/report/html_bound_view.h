// What the page shows of bound mode's findings, read from the analysis in
// this one place: the annotation file, the external routines, the
// recursions, and which of them each routine meets.
#ifndef MEMTALLY_REPORT_HTML_BOUND_VIEW_H_
#define MEMTALLY_REPORT_HTML_BOUND_VIEW_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analysis/analysis.h"

namespace memtally {

// A routine outside the project that the project calls.
struct PageExternal {
  std::string_view name;              // as first written: "Debug.Print"
  std::optional<uint32_t> bytes;      // its annotated size; none: unknown
  bool reached = false;               // bound mode counted a call of it
  std::optional<CallSite> firstSite;  // its first call, where known
};

// A recursion bound mode reached.
struct PageRecursion {
  std::span<const RoutineEntry* const> members;  // in routine order
  std::optional<uint32_t> depth;                 // annotated; none: unknown
  uint32_t largestFrame = 0;
  uint32_t totalBytes = 0;
  BoundStatus status = BoundStatus::kExact;
};

// Bound mode's findings as the page reads them. The views stay valid while
// the analysis lives.
struct BoundView {
  std::string_view annotationFile;  // the file read; empty when none was
  std::string_view suggestedFile;   // where an annotation would go
  // Both in the order and at the positions of the document's
  // "externalCalls" and "recursions".
  std::vector<PageExternal> externals;
  std::vector<PageRecursion> recursions;
  // The external routines each routine calls, by position, first met first.
  std::unordered_map<const RoutineEntry*, std::vector<uint32_t>> calls;
  // The position of the recursion each member belongs to.
  std::unordered_map<const RoutineEntry*, uint32_t> recursionOf;
};

// Reads the findings of a bound-mode analysis; empty for a classic one.
BoundView readBoundView(const Analysis& analysis);

}  // namespace memtally

#endif  // MEMTALLY_REPORT_HTML_BOUND_VIEW_H_
