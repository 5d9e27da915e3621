#include "scan/calls_pass.h"

#include <string>

#include "base/chars.h"
#include "scan/call_positions.h"

namespace memtally {
namespace {

// Classic mode's calls pass over one module.
class CallsPass {
 public:
  CallsPass(LineReader& source, const ModuleFile& module,
            const ModuleQualifiers& qualifiers, int options,
            CallRecords& records)
      : lines_(source, module.file),
        recorder_(lines_, module, qualifiers, options, records) {}

  // Reads every line of the module.
  void run();

 private:
  void scanLine(std::string_view line);
  void noteQualifiedName(std::string_view token) const;
  void markTask(std::string_view line);

  ModuleLines lines_;
  CallRecorder recorder_;
  RoutineEntry* current_ = nullptr;  // the routine whose body is read
};

void CallsPass::run() {
  readBodies(
      lines_,
      [this](const RoutineDefinition& definition) {
        current_ = lookupOrAddRoutine(recorder_.table(), recorder_.module(),
                                      definition.name, false);
      },
      [this](std::string_view text) {
        if (isTaskLine(text)) {
          markTask(text);
        } else {
          scanLine(text);
        }
      });
}

// Records a call for every identifier of a body line that names a routine
// of the project, but for a label's name. A Function's own name is a call
// only when '(' follows it, since without one it is the assignment of the
// result.
void CallsPass::scanLine(std::string_view line) {
  RoutineEntry* caller = current_;
  if (caller == nullptr) return;
  const bool isFunction = (lines_.routineKind() & ROUTINE_FUNCTION) != 0;
  CallPositions positions(line);
  LineIdentifier identifier;
  while (positions.next(&identifier)) {
    if (identifier.label) continue;
    if (isTaskStatement(identifier)) {
      recorder_.noteUnseenTask(parseTaskStatement(identifier));
    }
    const std::string_view token = identifier.name;
    if (isFunction && equalsNoCase(token, caller->routineName()) &&
        identifier.next() != '(') {
      continue;
    }
    const RoutineRun* run = nullptr;
    RoutineEntry* callee =
        findCalledRoutine(recorder_.table(), recorder_.module(), token, &run);
    if (callee == nullptr) {
      noteQualifiedName(token);
      continue;
    }
    recorder_.recordCall(*caller, *callee, run, token);
  }
}

// Warns about a qualified name Module.Routine in a body, which is looked up
// as one name and so is not counted as a call of that module's routine.
void CallsPass::noteQualifiedName(std::string_view token) const {
  const RoutineEntry* target = recorder_.qualifiedTarget(token);
  if (target == nullptr) return;
  const std::string_view routine = token.substr(token.rfind('.') + 1);
  // What to write instead: the routine's own name, when it means the
  // routine here.
  const RoutineEntry* plain =
      findCalledRoutine(recorder_.table(), recorder_.module(), routine);
  recorder_.warnings().add(
      lines_.placeOf(token), WarningKind::kQualifiedCall,
      "qualified names are not resolved, so this call of " +
          std::string(target->fullName) + " counts 0 bytes; " +
          (plain == target
               ? "write " + std::string(routine) + " instead"
               : std::string(routine) + " alone would call " +
                     (plain != nullptr ? std::string(plain->fullName)
                                       : std::string("nothing")) +
                     " here"));
}

// Records a calltask line; it starts the routine of this module it names
// in quotes.
void CallsPass::markTask(std::string_view line) {
  const TaskLine task = parseTaskLine(line);
  RoutineEntry* started =
      task.quoted ? lookupOrAddRoutine(recorder_.table(), recorder_.module(),
                                       *task.quoted, false)
                  : nullptr;
  recorder_.startTask(task, current_, started);
}

}  // namespace

void scanCalls(LineReader& source, const ModuleFile& module,
               const ModuleQualifiers& qualifiers, int options,
               CallRecords& records) {
  CallsPass pass(source, module, qualifiers, options, records);
  pass.run();
}

}  // namespace memtally
