#include "scan/bound_calls_pass.h"

#include "base/chars.h"
#include "scan/keywords.h"
#include "scan/lexer.h"

namespace memtally {
namespace {

// What the names that follow a keyword of a statement are.
enum class Following : uint8_t {
  kNames,   // names like any other
  kLabels,  // labels, after GoTo or GoSub, to the end of the statement
  kType,    // a type name, after As (and New)
};

// What the names after the keyword `word` are, given what they were.
Following afterKeyword(std::string_view word, Following before) {
  if (equalsNoCase(word, "goto") || equalsNoCase(word, "gosub")) {
    return Following::kLabels;
  }
  if (equalsNoCase(word, "as")) return Following::kType;
  if (equalsNoCase(word, "new") && before == Following::kType) {
    return Following::kType;
  }
  return before == Following::kLabels ? before : Following::kNames;
}

// True for a line that is no statement of a routine body: an Attribute or
// Option line.
bool isNoStatement(std::string_view line) {
  // Most lines are passed over on their first letter.
  const unsigned char letter = foldCase(static_cast<unsigned char>(line[0]));
  if (letter != 'a' && letter != 'o') return false;
  const std::string_view first =
      line.substr(0, static_cast<size_t>(identifierLength(line)));
  return equalsNoCase(first, "attribute") || equalsNoCase(first, "option");
}

// True when `token`, a view into `line`, continues a number written right
// before it: the exponent of 1.5e3, or the digits of the binary literal
// &B1010.
bool continuesNumber(std::string_view line, std::string_view token) {
  const size_t at = static_cast<size_t>(token.data() - line.data());
  if (at == 0) return false;
  const unsigned char before = static_cast<unsigned char>(line[at - 1]);
  if (isDigit(before)) return true;
  if (before == '.' && at >= 2 &&
      isDigit(static_cast<unsigned char>(line[at - 2]))) {
    return true;
  }
  return before == '&' && token.size() > 1 &&
         (token[0] == 'B' || token[0] == 'b' || token[0] == 'O' ||
          token[0] == 'o') &&
         isDigit(static_cast<unsigned char>(token[1]));
}

// True for a binary literal such as bx0000_1111: "bx", then binary digits
// and underscores, at least one digit.
bool isBinaryLiteral(std::string_view token) {
  if (token.size() < 3 ||
      foldCase(static_cast<unsigned char>(token[0])) != 'b' ||
      foldCase(static_cast<unsigned char>(token[1])) != 'x') {
    return false;
  }
  bool digit = false;
  for (const char c : token.substr(2)) {
    if (c == '0' || c == '1') {
      digit = true;
    } else if (c != '_') {
      return false;
    }
  }
  return digit;
}

// Bound mode's calls pass over one module.
class BoundCallsPass {
 public:
  BoundCallsPass(LineReader& source, const ModuleFile& module,
                 const ModuleQualifiers& qualifiers, const DeclaredNames& names,
                 int options, CallRecords& records, ExternalCalls& externals)
      : lines_(source, module.file),
        recorder_(lines_, module, qualifiers, options, records),
        qualifiers_(qualifiers),
        position_(module.position),
        names_(names),
        moduleId_(names.moduleId(recorder_.module())),
        externals_(externals) {}

  // Reads every line of the module.
  void run();

 private:
  void define(const RoutineDefinition& definition);
  void scanLine(std::string_view line);
  bool namesNothing(std::string_view line, const LineIdentifier& identifier,
                    Following& following) const;
  void takeName(const LineIdentifier& identifier,
                const CallPositions& positions);
  bool isOwnResult(const LineIdentifier& identifier) const;
  bool isQualifiedDeclared(std::string_view token) const;
  RoutineEntry* resolve(std::string_view token, const RoutineRun** run) const;
  void markTask(std::string_view line);
  void startTask(const TaskLine& task);

  ModuleLines lines_;
  CallRecorder recorder_;
  const ModuleQualifiers& qualifiers_;
  uint32_t position_;
  const DeclaredNames& names_;
  uint32_t moduleId_;  // this module's among the declared names
  ExternalCalls& externals_;
  RoutineEntry* current_ = nullptr;  // the routine whose body is read
};

void BoundCallsPass::run() {
  readBodies(
      lines_,
      [this](const RoutineDefinition& definition) { define(definition); },
      [this](std::string_view text) {
        if (isTaskLine(text)) {
          markTask(text);
        } else {
          scanLine(text);
        }
      });
}

// Begins the body of the routine a definition line defines.
void BoundCallsPass::define(const RoutineDefinition& definition) {
  current_ = lookupOrAddRoutine(recorder_.table(), recorder_.module(),
                                definition.name, false);
}

// Accounts for every identifier of a body line; a task start takes its
// statement.
void BoundCallsPass::scanLine(std::string_view line) {
  if (current_ == nullptr || isNoStatement(line)) return;
  CallPositions positions(line);
  LineIdentifier identifier;
  const char* skipTo = nullptr;  // the end of a task start's statement
  Following following = Following::kNames;
  while (positions.next(&identifier)) {
    const std::string_view token = identifier.name;
    if (token.data() < skipTo) continue;
    if (identifier.statementStart) following = Following::kNames;
    if (isTaskStatement(identifier)) {
      const TaskLine task = parseTaskStatement(identifier);
      startTask(task);
      skipTo = task.text.data() + task.text.size();
      continue;
    }
    // Rem makes the rest of the line a comment.
    if (identifier.statementStart && equalsNoCase(token, "rem")) return;
    if (namesNothing(line, identifier, following)) continue;
    takeName(identifier, positions);
  }
}

// True when the identifier of `line` names nothing to account for: a
// keyword (which sets what `following` names are), a type name, a label, a
// number's part, a Function's own result.
bool BoundCallsPass::namesNothing(std::string_view line,
                                  const LineIdentifier& identifier,
                                  Following& following) const {
  const std::string_view token = identifier.name;
  if (isKeyword(token)) {
    following = afterKeyword(token, following);
    return true;
  }
  if (following != Following::kNames) {
    if (following == Following::kType) following = Following::kNames;
    return true;
  }
  // `Retry :` labels the line as `Retry:` does.
  if (identifier.lineStart && identifier.next() == ':') return true;
  return continuesNumber(line, token) || isBinaryLiteral(token) ||
         isOwnResult(identifier);
}

// Accounts for one name: a local or module-level declaration of its own, a
// routine of the project, a Public name of another module or a member of a
// declared name; else a name outside the project.
void BoundCallsPass::takeName(const LineIdentifier& identifier,
                              const CallPositions& positions) {
  const std::string_view token = identifier.name;
  const NameScopes* scopes = names_.find(token);
  if (scopes != nullptr &&
      (scopes->inRoutine(current_) || scopes->inModule(moduleId_))) {
    return;
  }
  const RoutineRun* run = nullptr;
  if (RoutineEntry* callee = resolve(token, &run)) {
    recorder_.recordCall(*current_, *callee, run, token);
    return;
  }
  if ((scopes != nullptr && scopes->isPublic()) || isQualifiedDeclared(token)) {
    return;
  }
  const Place place = lines_.placeOf(token);
  externals_.record(*current_, token,
                    CallSite{position_, place.line, place.column},
                    positions.isCallPosition(identifier));
}

// True when `identifier` is the current Function's own name without '(':
// the assignment of its result, not a call.
bool BoundCallsPass::isOwnResult(const LineIdentifier& identifier) const {
  return (lines_.routineKind() & ROUTINE_FUNCTION) != 0 &&
         equalsNoCase(identifier.name, current_->routineName()) &&
         identifier.next() != '(';
}

// True when the dotted name `token` is Module.Name for a name that module
// declares (any of this module's, another's only Public), or Name.Member
// for a name declared where this routine sees it.
bool BoundCallsPass::isQualifiedDeclared(std::string_view token) const {
  const size_t dot = token.rfind('.');
  if (dot == std::string_view::npos) return false;
  if (const NameScopes* scopes = names_.find(token.substr(dot + 1))) {
    for (const std::string_view module :
         qualifiers_.modulesNamed(token.substr(0, dot))) {
      const uint32_t id = names_.moduleId(module);
      if (id == moduleId_ ? scopes->inModule(id) : scopes->publicInModule(id)) {
        return true;
      }
    }
  }
  const NameScopes* first = names_.find(token.substr(0, token.find('.')));
  return first != nullptr && (first->inRoutine(current_) ||
                              first->inModule(moduleId_) || first->isPublic());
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
                    const DeclaredNames& names, int options,
                    CallRecords& records, ExternalCalls& externals) {
  BoundCallsPass pass(source, module, qualifiers, names, options, records,
                      externals);
  pass.run();
}

}  // namespace memtally
