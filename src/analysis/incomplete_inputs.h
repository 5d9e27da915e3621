// Which files of a project were not read whole: a module that could not be
// opened, a line cut or ended early, a map without its sections, and every
// other reading problem the warnings of --check name. What stood there is
// not counted, so in bound mode every total that depends on such a file is
// only a lower bound.
#ifndef MEMTALLY_ANALYSIS_INCOMPLETE_INPUTS_H_
#define MEMTALLY_ANALYSIS_INCOMPLETE_INPUTS_H_

#include <cstdint>
#include <vector>

#include "base/warning_log.h"
#include "routines/routine_table.h"

namespace memtally {

// The files not read whole, from the reading problems of the warnings.
struct IncompleteInputs {
  // The project file or the map file was not read whole, or a module could
  // not be opened: any routine may have lost calls or sizes.
  bool everyRoutine = false;
  // By module position: the module was not read whole, so the routines it
  // defines may have lost calls.
  std::vector<bool> modules;
  uint32_t files = 0;  // how many files were not read whole

  bool any() const { return files > 0; }

  // True when the total of `entry` may miss what a file not read whole
  // held: any routine's, or one a module not read whole defines.
  bool concerns(const RoutineEntry& entry) const;
};

// Finds the files not read whole among the reading problems of `warnings`
// (see isReadingProblem), for a project of `modules` modules.
IncompleteInputs findIncompleteInputs(const WarningLog& warnings,
                                      size_t modules);

// Marks ROUTINE_READ_INCOMPLETE on every routine of `table` whose total
// `inputs` concerns.
void markIncompleteRoutines(const IncompleteInputs& inputs,
                            RoutineTable& table);

}  // namespace memtally

#endif  // MEMTALLY_ANALYSIS_INCOMPLETE_INPUTS_H_
