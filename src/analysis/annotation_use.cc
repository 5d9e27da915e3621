/*
 * Decides, after the bound computation, which annotations mattered, and words the --check warnings
 * for those that changed nothing. markUsedAnnotations marks each annotation from what refers to
 * it. These are a calls annotation that added calls, a stack annotation of a computed routine, a
 * depth of a routine in a recursion, and the size or value annotation of a reached external name.
 * The warning passes walk the same records and word the unused cases. They tell a routine that
 * nothing calls from one that the roots only fail to reach. Both rely on the recursion and reach
 * fields that the computation has already set.
 */
#include "analysis/annotation_use.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "analysis/requirement.h"

namespace memtally {
namespace {

// The phrase of a stale warning about what nothing reaches.
constexpr std::string_view kNotReached =
    "nothing the top routine or a task calls reaches ";

void warnStale(Analysis& analysis, const Annotation& annotation,
               std::string text) {
  // Module index 0 and the annotation file's name place the warning at the annotation's line and
  // name column.
  analysis.warnings.add(WarningSource::kAnnotations, 0,
                        analysis.bound.annotationFile,
                        {annotation.line, annotation.name.column},
                        WarningKind::kAnnotationStale, std::move(text));
}

// The routines that some routine calls.
std::unordered_set<const RoutineEntry*> calledRoutines(
    const RoutineTable& table) {
  // Gathers every callee of every call list, so a stale stack annotation can say either "nothing
  // calls" or "nothing reaches".
  std::unordered_set<const RoutineEntry*> called;
  for (const RoutineEntry* entry : table.entries) {
    if (entry->calls == nullptr) continue;
    called.insert(entry->calls->items.begin(), entry->calls->items.end());
  }
  return called;
}

void warnStaleRoutines(Analysis& analysis) {
  const BoundFacts& bound = analysis.bound;
  for (const auto& [entry, index] : bound.depthOf) {
    const std::string name(entry->fullName);
    // A depth is stale on a routine that was never computed, or on one computed in no recursion
    // (recursion index 0).
    if (!isComputed(*entry)) {
      warnStale(
          analysis, bound.annotations[index],
          std::string(kNotReached) + name + ", so its depth changes nothing");
    } else if (entry->recursion == 0) {
      warnStale(analysis, bound.annotations[index],
                name + " is in no recursion, so its depth changes nothing");
    }
  }
  const std::unordered_set<const RoutineEntry*> called =
      calledRoutines(*analysis.table);
  for (const auto& [entry, index] : bound.stackOf) {
    // The top routine and every task are computed.
    if (isComputed(*entry)) continue;
    const std::string name(entry->fullName);
    warnStale(analysis, bound.annotations[index],
              (called.count(entry) == 0 ? "nothing calls " + name
                                        : std::string(kNotReached) + name) +
                  ", so its stack size changes nothing");
  }
}

void warnStaleNames(Analysis& analysis) {
  const BoundFacts& bound = analysis.bound;
  // By value annotation: whether it covers a name, and a reached one.
  std::vector<char> covers(bound.annotations.size(), 0);
  std::vector<char> reached(bound.annotations.size(), 0);
  for (const ExternalRoutine& name : bound.externals.routines()) {
    // A sized external name that nothing reached has a stale stack annotation.
    if (name.size && !name.reached) {
      warnStale(analysis, bound.annotations[name.size->annotation],
                std::string(kNotReached) + name.name +
                    ", so its stack size changes nothing");
    }
    if (!name.value) continue;
    covers[*name.value] = 1;
    if (name.reached) reached[*name.value] = 1;
  }
  for (uint32_t i = 0; i < bound.annotations.size(); ++i) {
    const Annotation& annotation = bound.annotations[i];
    // Other kinds are skipped here, since their reached slots stay 0.
    if (annotation.kind != AnnotationKind::kValue || reached[i] != 0) continue;
    warnStale(analysis, annotation,
              (covers[i] == 0 ? "nothing in the project uses "
                              : "nothing the top routine or a task calls "
                                "uses ") +
                  annotation.name.text + ", so this value changes nothing");
  }
}

}  // namespace

void markUsedAnnotations(BoundFacts& bound) {
  for (Annotation& annotation : bound.annotations) {
    // Every flag is reset first, so the later passes only ever set it. A calls annotation counts
    // once it added one call.
    annotation.used = annotation.addedCalls > 0;
  }
  for (const auto& [entry, index] : bound.stackOf) {
    if (isComputed(*entry)) bound.annotations[index].used = true;
  }
  for (const auto& [entry, index] : bound.depthOf) {
    if (entry->recursion != 0) bound.annotations[index].used = true;
  }
  for (const ExternalRoutine& external : bound.externals.routines()) {
    // Unreached external names leave both their size and value annotations unused.
    if (!external.reached) continue;
    if (external.size) bound.annotations[external.size->annotation].used = true;
    if (external.value) bound.annotations[*external.value].used = true;
  }
}

void addStaleAnnotationWarnings(Analysis& analysis) {
  // With no annotations, no record refers to one.
  if (analysis.bound.annotations.empty()) return;
  warnStaleRoutines(analysis);
  warnStaleNames(analysis);
}

}  // namespace memtally
