#include "scan/bound_calls_pass.h"

#include "base/chars.h"

namespace memtally {
namespace {

// Bound mode's calls pass over one module.
class BoundCallsPass {
 public:
  BoundCallsPass(LineReader& source, const ModuleFile& module,
                 const ModuleQualifiers& qualifiers,
                 const ArrayNames& moduleArrays, int options,
                 CallRecords& records, ExternalCalls& externals)
      : lines_(source, module.file),
        recorder_(lines_, module, qualifiers, options, records),
        position_(module.position),
        moduleArrays_(moduleArrays),
        localArrays_(moduleArrays.hash()),
        externals_(externals) {}

  // Reads every line of the module.
  void run();

 private:
  void define(const RoutineDefinition& definition);
  void scanLine(std::string_view line);
  bool isOwnResult(const LineIdentifier& identifier) const;
  RoutineEntry* resolve(std::string_view token, const RoutineRun** run) const;
  void markTask(std::string_view line);
  void startTask(const TaskLine& task);

  ModuleLines lines_;
  CallRecorder recorder_;
  uint32_t position_;
  const ArrayNames& moduleArrays_;
  // The arrays the current routine takes as parameters and declares by Dim.
  ArrayNames localArrays_;
  ExternalCalls& externals_;
  RoutineEntry* current_ = nullptr;  // the routine whose body is read
};

void BoundCallsPass::run() {
  LogicalLine line;
  while (lines_.next(&line)) {
    switch (line.kind) {
      case LineKind::kModuleLevel:
      case LineKind::kEnd:
        break;
      case LineKind::kDefinition:
        define(line.definition);
        break;
      case LineKind::kBody:
        if (isTaskLine(line.text)) {
          markTask(line.text);
        } else {
          scanLine(line.text);
        }
        break;
    }
  }
}

// Begins the body of the routine a definition line defines, whose arrays
// are its array parameters so far.
void BoundCallsPass::define(const RoutineDefinition& definition) {
  current_ = lookupOrAddRoutine(recorder_.table(), recorder_.module(),
                                definition.name, false);
  localArrays_.clear();
  localArrays_.addParameters(definition.rest);
}

// Every identifier of a body line that names a routine of the project,
// plainly or qualified, is a call of it, and any other name that stands
// where a routine is called is a call of an external routine.
void BoundCallsPass::scanLine(std::string_view line) {
  RoutineEntry* caller = current_;
  if (caller == nullptr) return;
  localArrays_.addDimArrays(line);
  CallPositions positions(line, &moduleArrays_, &localArrays_);
  LineIdentifier identifier;
  const char* skipTo = nullptr;  // the end of a task start's statement
  while (positions.next(&identifier)) {
    const std::string_view token = identifier.name;
    if (token.data() < skipTo) continue;
    if (isTaskStatement(identifier)) {
      const TaskLine task = parseTaskStatement(identifier);
      startTask(task);
      skipTo = task.text.data() + task.text.size();
      continue;
    }
    if (isOwnResult(identifier)) continue;
    const RoutineRun* run = nullptr;
    if (RoutineEntry* callee = resolve(token, &run)) {
      recorder_.recordCall(*caller, *callee, run, token);
    } else if (positions.isCallPosition(identifier)) {
      const Place place = lines_.placeOf(token);
      externals_.record(*caller, token,
                        CallSite{position_, place.line, place.column});
    }
  }
}

// True when `identifier` is the current Function's own name without '(':
// the assignment of its result, not a call.
bool BoundCallsPass::isOwnResult(const LineIdentifier& identifier) const {
  return (lines_.routineKind() & ROUTINE_FUNCTION) != 0 &&
         equalsNoCase(identifier.name, current_->routineName()) &&
         identifier.next() != '(';
}

// Returns the routine of the project that `token`, used in this module,
// names plainly or qualified, with the run it was chosen from (null for a
// qualified name); null when it names none.
RoutineEntry* BoundCallsPass::resolve(std::string_view token,
                                      const RoutineRun** run) const {
  RoutineTable& table = recorder_.table();
  RoutineEntry* callee =
      findCalledRoutine(table, recorder_.module(), token, run);
  if (callee != nullptr) return callee;
  *run = nullptr;
  const RoutineEntry* target = recorder_.qualifiedTarget(token);
  if (target == nullptr) return nullptr;
  // The qualifiers hold the table's entries as const; the table gives the
  // same entry to change.
  return lookupOrAddRoutine(table, target->moduleName(), target->routineName(),
                            false);
}

// Records a calltask line.
void BoundCallsPass::markTask(std::string_view line) {
  startTask(parseTaskLine(line));
}

// Records a task start, at the start of its line or of a statement inside
// it; it starts the routine of this module it names in quotes, else the one
// that a call of the name it gives, quoted or not, from this module reaches.
void BoundCallsPass::startTask(const TaskLine& task) {
  RoutineEntry* started = nullptr;
  if (task.quoted) {
    started = lookupOrAddRoutine(recorder_.table(), recorder_.module(),
                                 *task.quoted, false);
  }
  const std::string_view name = task.name();
  if (started == nullptr && !name.empty()) {
    const RoutineRun* run = nullptr;
    started = resolve(name, &run);
  }
  recorder_.startTask(task, current_, started);
}

}  // namespace

void scanBoundCalls(LineReader& source, const ModuleFile& module,
                    const ModuleQualifiers& qualifiers,
                    const ArrayNames& moduleArrays, int options,
                    CallRecords& records, ExternalCalls& externals) {
  BoundCallsPass pass(source, module, qualifiers, moduleArrays, options,
                      records, externals);
  pass.run();
}

}  // namespace memtally
