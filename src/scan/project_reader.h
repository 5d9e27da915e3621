// Reads the project file: the list of the application's module sources.
#ifndef MEMTALLY_SCAN_PROJECT_READER_H_
#define MEMTALLY_SCAN_PROJECT_READER_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_system.h"
#include "base/line_reader.h"
#include "base/progress.h"
#include "base/warning_log.h"
#include "routines/routine_table.h"
#include "scan/call_sites.h"
#include "scan/external_calls.h"
#include "scan/project_declarations.h"
#include "scan/task_starts.h"

namespace memtally {

// A module that the project file lists, in the order listed.
struct ProjectModule {
  std::string file;     // the name as the project file lists it
  uint32_t line = 0;    // the project file's physical line listing it
  bool opened = false;  // whether the module file could be opened
};

// "Main.bas:40": where `place` of module `module` of `modules` stands; "?"
// for the file of a module they do not list.
std::string placeText(const std::vector<ProjectModule>& modules,
                      uint32_t module, const Place& place);

// What a reading of the project records besides the table: the warnings,
// under the project file's name as they show it, where calls stand, what
// the modules declare, and the calltask lines.
struct ProjectRecords {
  WarningLog& warnings;
  std::string_view file;
  CallSites& sites;
  ProjectDeclarations& declarations;
  std::vector<TaskStart>& taskStarts;
};

// Opens the module file `fileName` for a pass over it. Tells `progress` of
// a module that cannot be opened, or has no name, and returns null.
std::unique_ptr<LineReader> openModule(FileSystem& files, Progress& progress,
                                       std::string_view fileName);

// Scans every module that the project file lists, twice: first for the
// definitions of all routines, then, telling `progress` of each, for their
// calls and task starts as classic mode counts them; then, when a task
// start names a stack array, again for what the check of those arrays
// reads of the declarations. Returns the modules listed, in order. Leaves
// `project` at its end. Throws FatalError when `project` cannot be rewound for
// the second reading, or when a module's continued line grows too long.
std::vector<ProjectModule> readProjectFile(RoutineTable& table,
                                           FileSystem& files,
                                           Progress& progress,
                                           LineReader& project, int options,
                                           const ProjectRecords& records);

// Like readProjectFile, with the calls as bound mode counts them: also
// those of routines that no module defines, and the names that are neither
// declared nor routines of the project, which go to `externals`; and every
// declaration of the modules, kept by the definitions pass.
std::vector<ProjectModule> readBoundProjectFile(
    RoutineTable& table, FileSystem& files, Progress& progress,
    LineReader& project, int options, const ProjectRecords& records,
    ExternalCalls& externals);

}  // namespace memtally

#endif  // MEMTALLY_SCAN_PROJECT_READER_H_
