// Classic mode: which warnings of --check put a task's need in doubt, so
// that an array larger than the need is not suggested smaller.
//
// A need is in doubt when a warning stands in the body of a routine the
// task reaches and says that a call there counts less than it may
// (recursion, qualified-call, call-ambiguous) or that the body was not read
// as written (missing-end, nested-definition, line-cut, text-ends-early);
// when the map file's sizes are in doubt (map-incomplete, map-split,
// number-too-large); or when the routines it reaches call each other in a
// circle. The other kinds say nothing about the need of a task that is
// computed: task-elsewhere and the task-stack kinds concern other stacks,
// main-from-task the top routine's overhead, top-ambiguous and module-name
// the names, wrap-around a need that is not known at all, and
// unknown-map-routine a routine that no call reaches.
#ifndef MEMTALLY_ANALYSIS_DOUBTFUL_NEEDS_H_
#define MEMTALLY_ANALYSIS_DOUBTFUL_NEEDS_H_

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/warning_log.h"
#include "routines/routine_table.h"

namespace memtally {

struct Analysis;

class DoubtfulNeeds {
 public:
  // Reads the warnings of `analysis` as they stand; it must outlive this.
  explicit DoubtfulNeeds(const Analysis& analysis);

  // Why the need of `task` may be larger than computed, as a phrase
  // ("--check warns at Main.bas:31:18, qualified-call"); empty when no
  // warning says so. Each routine is looked at once over all calls.
  std::string doubtOf(const RoutineEntry& task);

 private:
  // The routine of module `module` whose body holds line `line`: the last
  // defined at or before it. Null when none is.
  const RoutineEntry* routineAt(uint32_t module, uint32_t line) const;
  void noteWarning(const Warning& warning,
                   const std::map<std::string, uint32_t>& modules);
  // The reason found below `entry`, walking its calls without recursion.
  int32_t walk(const RoutineEntry& entry);

  // The routines defined in each module, by the line of their definition.
  std::vector<std::vector<std::pair<uint32_t, const RoutineEntry*>>>
      definitions_;
  std::vector<std::string> reasons_;
  std::optional<int32_t> everyTask_;  // a reason that holds for every task
  std::unordered_map<const RoutineEntry*, int32_t> ownReason_;
  // The walk's findings: a reason's index, kNone, or kOpen while walked.
  std::unordered_map<const RoutineEntry*, int32_t> found_;
};

}  // namespace memtally

#endif  // MEMTALLY_ANALYSIS_DOUBTFUL_NEEDS_H_
