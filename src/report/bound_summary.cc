/*
 * Builds the one line that says what kind of bound a bound-mode estimate's total is. A wrapped
 * total is reported before anything else. An exact or annotation-given status returns a fixed
 * sentence. A lower bound instead lists what the total leaves out: files not read whole first,
 * then the top routine's LeftOut counts. Each kind is counted with its first names and joined as
 * an English list.
 */
#include "report/bound_summary.h"

#include <vector>

#include "base/format.h"

namespace memtally {
namespace {

// "2 routines outside the project without a size (Delay, PutPin)".
std::string kind(const BoundFacts& bound, uint32_t count,
                 const std::vector<uint32_t>& first, std::string_view one,
                 std::string_view many, bool recursions = false) {
  return counted(count, one, many) + " (" +
         leftOutKind(bound, first, count, recursions) + ")";
}

// What the top routine's total leaves out, each kind with its first names,
// as --check lists them for the estimate.
std::vector<std::string> leftOutParts(const Analysis& analysis) {
  const BoundFacts& bound = analysis.bound;
  std::vector<std::string> parts;
  // Files not read whole are listed even when leftOutOf finds nothing for the top routine.
  if (analysis.incomplete.files > 0) {
    parts.push_back("what " + counted(analysis.incomplete.files,
                                      "file not read whole holds",
                                      "files not read whole hold"));
  }
  const LeftOut* leftOut = leftOutOf(bound, *analysis.top);
  // With no LeftOut record, the result is at most the files part.
  if (leftOut == nullptr) return parts;
  if (leftOut->routines > 0) {
    parts.push_back(kind(bound, leftOut->routines, leftOut->firstRoutines,
                         "routine outside the project without a size",
                         "routines outside the project without a size"));
  }
  if (leftOut->names > 0) {
    parts.push_back(kind(bound, leftOut->names, leftOut->firstNames,
                         "name that is neither declared nor a routine of the "
                         "project",
                         "names that are neither declared nor routines of the "
                         "project"));
  }
  if (leftOut->recursions > 0) {
    parts.push_back(kind(bound, leftOut->recursions, leftOut->firstRecursions,
                         "recursion without a depth",
                         "recursions without a depth", true));
  }
  return parts;
}

}  // namespace

std::string boundSummaryLine(const Analysis& analysis) {
  // Checked before the bound status, since a wrapped total means nothing whatever its status says.
  if (estimateWrapped(analysis)) {
    return "This total wrapped around 4294967295 bytes: it bounds nothing.\n";
  }
  switch (analysis.top->bound) {
    case BoundStatus::kExact:
      return "This total is an upper bound.\n";
    case BoundStatus::kBounded:
      return "This total is an upper bound given the annotations of " +
             analysis.bound.annotationFile + ".\n";
    case BoundStatus::kAtLeast:
      break;
  }
  // Only kAtLeast reaches here; every other status has returned above.
  const std::vector<std::string> parts = leftOutParts(analysis);
  // No known kind to name, so the reader is pointed to --check.
  if (parts.empty()) return "This total is a lower bound (--check says why).\n";
  std::string text = "This total is a lower bound: it leaves out ";
  for (size_t i = 0; i < parts.size(); ++i) {
    // Three parts give "A, B and C": i=1 adds ", " and i=2 adds " and ". Two parts give "A and B".
    if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
    text += parts[i];
  }
  return text + ".\n";
}

}  // namespace memtally
