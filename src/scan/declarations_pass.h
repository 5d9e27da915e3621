// The declarations pass over the modules: the arrays and constants they
// declare, and Option Base 1, for the task stack check. Bound mode, which
// tells arrays from calls by them, keeps every declaration as its
// definitions pass reads them; classic mode keeps nothing unless a task
// start names a stack array, and then, in passes of their own after the
// calls pass, only what the check of those arrays reads.
#ifndef MEMTALLY_SCAN_DECLARATIONS_PASS_H_
#define MEMTALLY_SCAN_DECLARATIONS_PASS_H_

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_system.h"
#include "base/line_reader.h"
#include "routines/routine_table.h"
#include "scan/declarations.h"
#include "scan/module_lines.h"
#include "scan/project_declarations.h"
#include "scan/project_reader.h"
#include "scan/task_starts.h"

namespace memtally {

// Which declarations a pass keeps. Option Base 1 is always kept.
class WantedDeclarations {
 public:
  // Every array and every constant.
  static WantedDeclarations every();

  // The arrays named as one of `arrays`, the constants named as one of
  // `constants`, and every array whose bounds and every constant whose
  // value name one of `constants` (the uses that tell whether a Const is
  // another declaration's too). Names in any letter case.
  WantedDeclarations(const std::vector<std::string>& arrays,
                     const std::vector<std::string>& constants);

  bool wantsArray(const DeclaredArray& array) const;
  bool wantsConstant(const DeclaredConstant& constant) const;

 private:
  WantedDeclarations() = default;
  bool isArray(std::string_view name) const;
  bool namesConstant(std::string_view text) const;

  bool every_ = false;
  std::set<std::string, std::less<>> arrays_;     // folded
  std::set<std::string, std::less<>> constants_;  // folded
  mutable std::string folded_;                    // the name looked up
};

// Where a pass keeps the declarations it reads, and which it keeps.
struct DeclarationRecords {
  const WantedDeclarations& wanted;
  ProjectDeclarations& declarations;
};

// Keeps what the logical lines of one module declare, as a pass over the
// module hands them over.
class DeclarationGatherer {
 public:
  // Keeps the declarations of the module at `module` in `records`.
  DeclarationGatherer(const DeclarationRecords& records, uint32_t module)
      : records_(records), module_(module) {}

  // Keeps what `line`, the logical line `lines` read last, declares: at
  // module level (no routine) Option Base 1, constants and the arrays of
  // Dim, Private and Public lines; in the body of `routine` its Const and
  // Dim lines.
  void gather(const ModuleLines& lines, std::string_view line,
              const RoutineEntry* routine);

 private:
  void gatherArrays(const ModuleLines& lines, std::string_view line,
                    const RoutineEntry* routine);

  DeclarationRecords records_;
  uint32_t module_;
};

// Reads the module `module` from `source` for what it declares alone, into
// `records`; a body's routine is its entry in `table`, which the
// definitions pass made. Says nothing of what reading meets: the
// definitions pass warned about it.
void scanDeclarations(LineReader& source, const ModuleFile& module,
                      RoutineTable& table, const DeclarationRecords& records);

// Keeps in `declarations` what the check of the stack arrays that `starts`
// name reads, reading again through `files` every module of `modules` that
// was opened: the arrays of those names, the constants their bounds name,
// and the declarations that use those constants. Nothing is read or kept
// when no start has a stack argument.
void readTaskStackDeclarations(FileSystem& files,
                               const std::vector<ProjectModule>& modules,
                               RoutineTable& table,
                               const std::vector<TaskStart>& starts,
                               ProjectDeclarations& declarations);

}  // namespace memtally

#endif  // MEMTALLY_SCAN_DECLARATIONS_PASS_H_
