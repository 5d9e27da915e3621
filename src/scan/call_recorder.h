// What both calls passes over a module record alike: the calls of the
// project's routines with where they stand, the warnings about ambiguous
// calls, and the calltask lines with the tasks they start.
#ifndef MEMTALLY_SCAN_CALL_RECORDER_H_
#define MEMTALLY_SCAN_CALL_RECORDER_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/warning_log.h"
#include "routines/routine_table.h"
#include "scan/call_positions.h"
#include "scan/call_sites.h"
#include "scan/module_lines.h"
#include "scan/module_qualifiers.h"
#include "scan/task_starts.h"

namespace memtally {

// The routine names that several modules define publicly whose calls were
// warned about: one warning a name for the whole project.
using AmbiguousNames = std::unordered_set<const RoutineRun*>;

// What the calls passes over a project's modules write to.
struct CallRecords {
  RoutineTable& table;                 // the calls, the callers and the tasks
  CallSites& sites;                    // where each new call stands
  std::vector<TaskStart>& taskStarts;  // every calltask line
  WarningLog& warnings;                // the calls and tasks not counted
  AmbiguousNames& ambiguous;           // the names warned about
};

// A calltask line of a routine body, as written.
struct TaskLine {
  std::string_view text;                   // from the word calltask on
  std::optional<std::string_view> quoted;  // the routine name in quotes
  // The text after the quoted name; without one, from where it would stand.
  std::string_view rest;

  // The routine name the line gives: the quoted one, else the identifier
  // where it would stand (empty when there is none).
  std::string_view name() const;
};

// True when the body line `line` starts a task: it begins with the letters
// calltask, in any case, whatever follows them (calltaskx "Helper" too).
bool isTaskLine(std::string_view line);

// Reads a body line that isTaskLine accepts; the routine name follows its
// first word.
TaskLine parseTaskLine(std::string_view line);

// True when `identifier` is the word calltask beginning a statement inside
// its line: after Then, Else, a label's ':' or a ':' between statements.
bool isTaskStatement(const LineIdentifier& identifier);

// Reads the task start that begins with the identifier isTaskStatement
// accepts, `identifier.name`, up to the end of its statement: a ':', the
// keyword Else or a comment.
TaskLine parseTaskStatement(const LineIdentifier& identifier);

// Records the calls and task starts of one module, read by `lines`.
class CallRecorder {
 public:
  CallRecorder(const ModuleLines& lines, const ModuleFile& module,
               const ModuleQualifiers& qualifiers, int options,
               CallRecords& records);

  RoutineTable& table() const { return records_.table; }
  std::string_view module() const { return module_; }
  const FileWarnings& warnings() const { return warnings_; }

  // Returns the routine that a qualified name Module.Routine (split at its
  // last dot) means: the module's own routine, private or not, when Module
  // is the last component of its name, else the first public one of the
  // modules of that last name. Null for a name without a dot, or when there
  // is none.
  const RoutineEntry* qualifiedTarget(std::string_view token) const;

  // Records that `caller` calls `callee` at `token`, chosen from `run` (null
  // for a qualified name), when it is not recorded yet; warns about the
  // first call in the project of an ambiguous name.
  void recordCall(RoutineEntry& caller, RoutineEntry& callee,
                  const RoutineRun* run, std::string_view token);

  // Records the calltask line `line` of the body of `routine` (null for a
  // routine without an entry), which starts `task` (null when none): marks
  // the task, or warns that none is estimated.
  void startTask(const TaskLine& line, const RoutineEntry* routine,
                 RoutineEntry* task);

  // Warns, in classic mode, that the task start `line`, which does not
  // begin its line, is not seen: no task is estimated, no stack checked.
  void noteUnseenTask(const TaskLine& line);

 private:
  void noteAmbiguousCall(const RoutineEntry& callee, const RoutineRun* run,
                         std::string_view token, Place place);

  const ModuleLines& lines_;
  std::string_view module_;
  uint32_t position_;
  const ModuleQualifiers& qualifiers_;
  bool withCallers_;
  CallRecords& records_;
  FileWarnings warnings_;
};

}  // namespace memtally

#endif  // MEMTALLY_SCAN_CALL_RECORDER_H_
