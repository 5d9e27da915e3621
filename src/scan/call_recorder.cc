#include "scan/call_recorder.h"

#include <algorithm>
#include <vector>

#include "base/chars.h"
#include "base/format.h"
#include "base/options.h"
#include "scan/lexer.h"

namespace memtally {
namespace {

// The public routines of `run` other than `chosen`, as a warning lists them:
// the first three by full name, then how many more.
std::string otherPublicRoutines(const RoutineTable& table,
                                const RoutineRun& run,
                                const RoutineEntry& chosen) {
  constexpr size_t kNamed = 3;
  std::vector<std::string_view> names;
  for (uint32_t i = run.begin; i < run.end && names.size() < kNamed; ++i) {
    const RoutineEntry* entry = table.entries[i];
    if ((entry->flags & ROUTINE_PRIVATE) != 0 || entry == &chosen) continue;
    names.push_back(entry->fullName);
  }
  return nameList(names, run.publicCount - 1);
}

// A name continued over lines holds their line ends; reports and warnings
// show it on one line.
std::string oneLine(std::string_view name) {
  std::string shown(name);
  std::replace(shown.begin(), shown.end(), '\n', ' ');
  return shown;
}

// The identifier given as the task's stack array after the routine name:
// `, Name` or `, Module.Name` in `rest`, the text after the name, followed
// by nothing but a comment, since anything else makes it an expression.
std::optional<std::string> stackArgument(std::string_view rest) {
  rest = skipSpace(rest);
  if (rest.empty() || rest[0] != ',') return std::nullopt;
  const std::string_view argument = skipSpace(rest.substr(1));
  const size_t length = static_cast<size_t>(identifierLength(argument));
  const std::string_view after = skipSpace(argument.substr(length));
  if (length == 0 || !(after.empty() || after[0] == '\'')) {
    return std::nullopt;
  }
  return std::string(argument.substr(0, length));
}

}  // namespace

std::string_view TaskLine::name() const {
  if (quoted) return *quoted;
  return rest.substr(0, static_cast<size_t>(identifierLength(rest)));
}

bool isTaskLine(std::string_view line) {
  constexpr std::string_view kWord = "calltask";
  // Most body lines are passed over on their first letter.
  return line.size() >= kWord.size() &&
         foldCase(static_cast<unsigned char>(line[0])) == 'c' &&
         equalsNoCase(line.substr(0, kWord.size()), kWord);
}

TaskLine parseTaskLine(std::string_view line) {
  const size_t length = static_cast<size_t>(identifierLength(line));
  const std::string_view rest = skipSpace(line.substr(length));
  const size_t close = rest.empty() || rest[0] != '"' ? std::string_view::npos
                                                      : rest.find('"', 1);
  if (close == std::string_view::npos) return {line, std::nullopt, rest};
  return {line, rest.substr(1, close - 1), rest.substr(close + 1)};
}

bool isTaskStatement(const LineIdentifier& identifier) {
  return identifier.statementStart && !identifier.lineStart &&
         identifier.name.size() == 8 &&
         equalsNoCase(identifier.name, "calltask");
}

namespace {

// The length of the statement at the start of `text`: up to a ':' that
// separates statements (a name written as a label ends there too), the
// keyword Else or a comment, outside strings; the whole text without one.
size_t statementLength(std::string_view text) {
  size_t at = 0;
  for (;;) {
    at = static_cast<size_t>(skipSpace(text.substr(at)).data() - text.data());
    int length = 0;
    const TokenKind kind = nextToken(text.substr(at), &length);
    const std::string_view token = text.substr(at, static_cast<size_t>(length));
    if (length == 0 || kind == TOKEN_COMMENT || token == ":" ||
        (kind == TOKEN_IDENTIFIER && at > 0 && equalsNoCase(token, "else"))) {
      return at;
    }
    if (kind == TOKEN_LABEL) return at + token.size() - 1;
    at += token.size();
  }
}

}  // namespace

TaskLine parseTaskStatement(const LineIdentifier& identifier) {
  const std::string_view text(identifier.name.data(),
                              identifier.name.size() + identifier.after.size());
  return parseTaskLine(text.substr(0, statementLength(text)));
}

CallRecorder::CallRecorder(const ModuleLines& lines, const ModuleFile& module,
                           const ModuleQualifiers& qualifiers, int options,
                           CallRecords& records)
    : lines_(lines),
      module_(moduleNameOf(module.file)),
      position_(module.position),
      qualifiers_(qualifiers),
      withCallers_((options & OPT_CALLERS) != 0),
      records_(records),
      warnings_{records.warnings, WarningSource::kModule, module.position,
                module.file} {}

const RoutineEntry* CallRecorder::qualifiedTarget(
    std::string_view token) const {
  const size_t dot = token.rfind('.');
  if (dot == std::string_view::npos) return nullptr;
  const std::string_view qualifier = token.substr(0, dot);
  const std::string_view routine = token.substr(dot + 1);
  const RoutineEntry* target = nullptr;
  if (equalsNoCase(lastPathComponent(module_), qualifier)) {
    target = lookupOrAddRoutine(records_.table, module_, routine, false);
  }
  if (target == nullptr) target = qualifiers_.findPublic(qualifier, routine);
  return target;
}

void CallRecorder::recordCall(RoutineEntry& caller, RoutineEntry& callee,
                              const RoutineRun* run, std::string_view token) {
  if (!addCall(records_.table, &caller, &callee, withCallers_)) return;
  const Place place = lines_.placeOf(token);
  records_.sites.record(caller, {position_, place.line, place.column});
  noteAmbiguousCall(callee, run, token, place);
}

// Warns about a call that means the public routine of another module while
// more than one other module has a public routine of that name: which one
// it means follows from the order of the module names, not from anything
// the source says. Calls of the module's own routine are never ambiguous.
// The first such call of a name in the project is warned about: every
// other call of it means the same routine, and a name that many routines
// call would bury the other warnings.
void CallRecorder::noteAmbiguousCall(const RoutineEntry& callee,
                                     const RoutineRun* run,
                                     std::string_view token, Place place) {
  if (run == nullptr || run->publicCount < 2 ||
      equalsNoCase(callee.moduleName(), module_) ||
      !records_.ambiguous.insert(run).second) {
    return;
  }
  warnings_.add(place, WarningKind::kCallAmbiguous,
                "this call of " + std::string(token) + " means " +
                    std::string(callee.fullName) +
                    ", of the module that comes last among those with a "
                    "public " +
                    std::string(callee.routineName()) +
                    " (shorter names first); also public: " +
                    otherPublicRoutines(records_.table, *run, callee));
}

void CallRecorder::startTask(const TaskLine& line, const RoutineEntry* routine,
                             RoutineEntry* task) {
  const Place start = lines_.placeOf(line.text);
  TaskStart taskStart;
  taskStart.module = position_;
  taskStart.place = start;
  taskStart.routine = routine;
  taskStart.task = task;
  std::string_view rest = line.rest;
  if (line.quoted) {
    taskStart.name = oneLine(*line.quoted);
    taskStart.written = *taskStart.name;
  } else {
    // An unquoted routine name stands where the quoted one would.
    taskStart.written = std::string(line.name());
    rest.remove_prefix(taskStart.written.size());
  }
  taskStart.stackArgument = stackArgument(rest);
  records_.taskStarts.push_back(std::move(taskStart));
  if (task != nullptr) {
    task->flags |= ROUTINE_TASK;
  } else if (line.quoted) {
    warnings_.add(start, WarningKind::kTaskElsewhere,
                  "calltask starts " + oneLine(*line.quoted) +
                      ", which is not a routine of this module; its stack is "
                      "not estimated");
  } else {
    warnings_.add(start, WarningKind::kTaskElsewhere,
                  "calltask without a quoted routine name; no task is "
                  "estimated");
  }
}

void CallRecorder::noteUnseenTask(const TaskLine& line) {
  const std::string_view name = line.name();
  warnings_.add(
      lines_.placeOf(line.text), WarningKind::kTaskStartNotSeen,
      "calltask does not begin its line, so the classic estimate "
      "does not see the task it starts" +
          (name.empty() ? std::string() : " (" + oneLine(name) + ")") +
          " and does not check its stack; --bound does");
}

}  // namespace memtally
