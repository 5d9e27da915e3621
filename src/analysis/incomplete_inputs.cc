/*
 * Finds which routines were read from inputs that had reading problems, and flags them.
 * findIncompleteInputs marks each module that a module-sourced problem names; any other problem
 * marks every routine. It also counts the distinct files with problems. markIncompleteRoutines
 * then flags each table entry that concerns reports.
 */
#include "analysis/incomplete_inputs.h"

#include <set>
#include <string>

namespace memtally {

bool IncompleteInputs::concerns(const RoutineEntry& entry) const {
  if (everyRoutine) return true;
  return entry.definitionLine != 0 && entry.definitionModule < modules.size() &&
         modules[entry.definitionModule];
}

IncompleteInputs findIncompleteInputs(const WarningLog& warnings,
                                      size_t modules) {
  IncompleteInputs inputs;
  inputs.modules.assign(modules, false);
  std::set<std::string> files;
  for (const Warning& warning : warnings.readingProblems()) {
    // A missing module has no file of its own, so it is counted under the number held in its line
    // field.
    files.insert(warning.kind == WarningKind::kModuleMissing
                     ? "module " + std::to_string(warning.line)
                     : warning.file);
    if (warning.source == WarningSource::kModule && warning.module < modules) {
      inputs.modules[warning.module] = true;
    } else {
      inputs.everyRoutine = true;
    }
  }
  inputs.files = static_cast<uint32_t>(files.size());
  return inputs;
}

void markIncompleteRoutines(const IncompleteInputs& inputs,
                            RoutineTable& table) {
  if (!inputs.any()) return;
  for (RoutineEntry* entry : table.entries) {
    if (inputs.concerns(*entry)) entry->flags |= ROUTINE_READ_INCOMPLETE;
  }
}

}  // namespace memtally
