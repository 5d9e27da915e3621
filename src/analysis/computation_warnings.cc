/*
 * Turns what the requirement computation left in the analysis into warnings: an ambiguous top
 * routine, calls cut as recursions, a top routine first reached from a task, and totals that wrap.
 * addComputationWarnings first groups the cuts by caller. It then walks the routine table once, so
 * each routine's cut calls come out together, in index order, just before that routine's own
 * warnings. aboutRoutine places a warning at the routine's definition, or else in the map file.
 * aboutCut moves a cut's warning to the call's site when that site is known.
 */
#include "analysis/computation_warnings.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace memtally {

Warning aboutRoutine(const Analysis& analysis, const RoutineEntry& entry,
                     WarningKind kind, std::string message) {
  Warning warning;
  warning.source = WarningSource::kComputation;
  // A routine defined in no module is known only from the map file, so its warning has no line or
  // column.
  if (isDefinedInModule(analysis, entry)) {
    warning.file = analysis.modules[entry.definitionModule].file;
    warning.line = entry.definitionLine;
    warning.column = entry.definitionColumn;
  } else {
    warning.file = analysis.mapFile;
  }
  warning.kind = kind;
  warning.message = std::move(message);
  return warning;
}

namespace {

// The recursion warning of one cut call, at the call's site when known.
Warning aboutCut(const Analysis& analysis, const Cut& cut) {
  const RoutineEntry& caller = *cut.caller;
  const RoutineEntry& callee = *cut.callee;
  Warning warning = aboutRoutine(
      analysis, caller, WarningKind::kRecursion,
      &callee == &caller
          ? "recursion: " + std::string(caller.fullName) +
                " calls itself; the call counts 0 bytes"
          : "recursion: the call of " + std::string(callee.fullName) +
                " from " + std::string(caller.fullName) + " counts 0 bytes");
  // A line of 0 marks an unknown site, and a module index past the list cannot be looked up, so
  // either case keeps the definition's place.
  if (cut.site.line != 0 && cut.site.module < analysis.modules.size()) {
    warning.file = analysis.modules[cut.site.module].file;
    warning.line = cut.site.line;
    warning.column = cut.site.column;
  }
  return warning;
}

// The recursion warnings of one computed routine, in the order of its calls.
void addCutCalls(Analysis& analysis, std::vector<const Cut*>& cuts) {
  // Sorts by each cut's index rather than the order in which analysis.cuts lists them.
  std::sort(cuts.begin(), cuts.end(),
            [](const Cut* a, const Cut* b) { return a->index < b->index; });
  for (const Cut* cut : cuts) analysis.warnings.add(aboutCut(analysis, *cut));
}

// Warns, at the top routine's definition, when more than one module defines
// a routine of the top routine's name: the estimate is for the first of
// them in routine order, which the source does not choose.
void noteAmbiguousTop(Analysis& analysis) {
  const RoutineTable& table = *analysis.table;
  // The run holds the table entries sharing the top routine's name; without one there is nothing
  // to compare.
  const RoutineRun* run = findRun(table, analysis.top->routineName());
  if (run == nullptr) return;
  std::string modules;
  uint32_t count = 0;
  for (uint32_t i = run->begin; i < run->end; ++i) {
    const RoutineEntry& entry = *table.entries[i];
    // Only definitions count: entries that are merely declared or named by the map are skipped.
    if ((entry.flags & ROUTINE_DEFINED) == 0) continue;
    // The separator goes before every name but the first, so modules A and B give "A, B" with a
    // count of 2.
    if (count++ > 0) modules += ", ";
    modules += entry.moduleName();
  }
  if (count < 2) return;
  analysis.warnings.add(aboutRoutine(
      analysis, *analysis.top, WarningKind::kTopAmbiguous,
      std::string(analysis.top->routineName()) + " is defined in " +
          std::to_string(count) + " modules (" + modules +
          "); the estimate is for " + std::string(analysis.top->fullName)));
}

}  // namespace

void addComputationWarnings(Analysis& analysis) {
  if (analysis.top != nullptr) noteAmbiguousTop(analysis);
  // The cut calls of each caller, which are few beside the calls.
  std::unordered_map<const RoutineEntry*, std::vector<const Cut*>> cuts;
  // Each vector keeps the order of analysis.cuts until addCutCalls sorts it.
  for (const Cut& cut : analysis.cuts) cuts[cut.caller].push_back(&cut);
  WarningLog& log = analysis.warnings;
  for (const RoutineEntry* entry : analysis.table->entries) {
    // When nothing was cut, the lookup is skipped for every entry.
    if (!cuts.empty()) {
      const auto found = cuts.find(entry);
      if (found != cuts.end()) addCutCalls(analysis, found->second);
    }
    // A set topReachedFrom means a task reached the top routine before it was computed as the top,
    // so the smaller overhead was charged.
    if (entry == analysis.top && analysis.topReachedFrom != nullptr) {
      log.add(aboutRoutine(
          analysis, *entry, WarningKind::kMainFromTask,
          std::string(entry->fullName) + " is reached from task " +
              std::string(analysis.topReachedFrom->fullName) +
              "; it is counted with an overhead of 9 bytes, not 15"));
    }
    if (entry->totalWrapped) {
      log.add(aboutRoutine(analysis, *entry, WarningKind::kWrapAround,
                           "the total of " + std::string(entry->fullName) +
                               " exceeds 4294967295 bytes and wraps around"));
    }
  }
  // The sum is formed in 64 bits so the check cannot wrap itself: a total of 4294967000 plus 400
  // bytes of static RAM gives 4294967400, above UINT32_MAX. This is checked only with a top
  // routine in application mode.
  if (analysis.top != nullptr && analysis.applicationMode &&
      uint64_t{analysis.total} + analysis.staticRam > UINT32_MAX) {
    Warning warning;
    warning.source = WarningSource::kComputation;
    // No routine is named, so the warning goes to the map file without a line.
    warning.file = analysis.mapFile;
    warning.kind = WarningKind::kWrapAround;
    warning.message =
        "the estimate of the application with its static variables exceeds "
        "4294967295 bytes and wraps around";
    log.add(std::move(warning));
  }
}

}  // namespace memtally
