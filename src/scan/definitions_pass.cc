#include "scan/definitions_pass.h"

#include <optional>
#include <string>
#include <vector>

#include "base/chars.h"
#include "scan/lexer.h"

namespace memtally {
namespace {

// The definitions pass over one module; it hears what reading the module
// meets and warns about it.
class DefinitionsPass : public ReadingNotes {
 public:
  DefinitionsPass(LineReader& source, const ModuleFile& module,
                  RoutineTable& table, const DeclarationRecords* declarations,
                  WarningLog& warnings, DeclaredNames* names)
      : source_(source),
        lines_(source, module.file, *this),
        module_(moduleNameOf(module.file)),
        position_(module.position),
        table_(table),
        warnings_{warnings, WarningSource::kModule, module.position,
                  module.file},
        names_(names) {
    if (declarations != nullptr)
      declarations_.emplace(*declarations, position_);
  }

  // Reads every line of the module, then warns about a routine that runs
  // to its end and a 0x1A byte that ended it early.
  void run();

  void lineRead(const LineReader& source) override;
  void endedByNul(const LineReader& source) override;

 private:
  void define(const RoutineDefinition& definition);
  void noteNestedDefinition(std::string_view line) const;
  void noteMissingEnd() const;
  void noteNames(std::string_view line, bool inBody);
  void noteParameters(std::string_view rest);
  std::string routineName() const;

  const LineReader& source_;
  ModuleLines lines_;
  std::string_view module_;
  uint32_t position_;
  RoutineTable& table_;
  // Keeps what the module declares; none in classic mode.
  std::optional<DeclarationGatherer> declarations_;
  FileWarnings warnings_;
  DeclaredNames* names_;  // where declared names go; null: nowhere
  std::vector<std::string_view> declared_;  // the names of the line read
  RoutineEntry* current_ = nullptr;         // the routine whose body is read
  Place definition_;                        // where its name stands
  // The full name of a routine without an entry, for the warnings.
  std::string definitionName_;
};

void DefinitionsPass::run() {
  LogicalLine line;
  while (lines_.next(&line)) {
    switch (line.kind) {
      case LineKind::kModuleLevel:
        current_ = nullptr;
        if (declarations_) declarations_->gather(lines_, line.text, nullptr);
        if (names_ != nullptr) noteNames(line.text, false);
        break;
      case LineKind::kDefinition:
        define(line.definition);
        if (names_ != nullptr) noteParameters(line.definition.rest);
        break;
      case LineKind::kBody:
        // A body line that begins with End is neither a definition nor a
        // declaration.
        noteNestedDefinition(line.text);
        if (declarations_ && current_ != nullptr) {
          declarations_->gather(lines_, line.text, current_);
        }
        if (current_ != nullptr && names_ != nullptr) {
          noteNames(line.text, true);
        }
        break;
      case LineKind::kEnd:
        break;
    }
  }
  noteMissingEnd();
  noteEarlyEnd(warnings_, source_);
}

// Warns about UTF-16 text at the start, and a physical line cut because it
// did not fit. A line that begins with NUL ends the module: endedByNul says
// so.
void DefinitionsPass::lineRead(const LineReader& source) {
  noteLineRead(warnings_, source, kMaxSourceLine, "line", false);
}

// UTF-16 text is warned about as such.
void DefinitionsPass::endedByNul(const LineReader& source) {
  if (source.looksLikeUtf16()) return;
  warnings_.add({source.lineNumber(), source.lineColumn()},
                WarningKind::kTextEndsEarly,
                "a NUL byte ends the module here; the rest of the file is not "
                "read");
}

// Adds the routine a definition line outside every routine defines, with
// its kind and, at its first definition, its place.
void DefinitionsPass::define(const RoutineDefinition& definition) {
  RoutineEntry* entry =
      lookupOrAddRoutine(table_, module_, definition.name, true);
  definition_ = lines_.placeOf(definition.name);
  if (entry != nullptr) {
    entry->flags |= ROUTINE_DEFINED | definition.kind;
    if (entry->definitionLine == 0) {
      entry->definitionModule = position_;
      entry->definitionLine = definition_.line;
      entry->definitionColumn = definition_.column;
    }
  }
  current_ = entry;
  // The full name of a routine without an entry is formed now, since the
  // line that holds the name is read over.
  if (entry == nullptr) {
    definitionName_.assign(module_).append(".").append(definition.name);
  }
}

// The full name of the routine whose body is read, for the warnings.
std::string DefinitionsPass::routineName() const {
  return current_ != nullptr ? std::string(current_->fullName)
                             : definitionName_;
}

// Warns about a definition line met inside the body of another routine,
// which is read as body text.
void DefinitionsPass::noteNestedDefinition(std::string_view line) const {
  const std::optional<RoutineDefinition> definition = parseDefinition(line);
  if (!definition) return;
  warnings_.add(lines_.placeOf(definition->name),
                WarningKind::kNestedDefinition,
                "this definition is inside the body of " + routineName() +
                    " and is not read as one; is an End line missing?");
}

// Warns about a routine whose body runs to the end of the module.
void DefinitionsPass::noteMissingEnd() const {
  if (!lines_.insideRoutine()) return;
  const char* end = (lines_.routineKind() & ROUTINE_FUNCTION) != 0
                        ? "End Function"
                        : "End Sub";
  warnings_.add(definition_, WarningKind::kMissingEnd,
                routineName() + " has no " + end +
                    "; its body runs to the end of the file");
}

// Records the names a line declares: in a body, the current routine's Dim,
// Static and Const names and the label that begins the line (`Retry:` or
// `Retry :`); at module level, the module's.
void DefinitionsPass::noteNames(std::string_view line, bool inBody) {
  if (inBody) {
    const size_t length = static_cast<size_t>(identifierLength(line));
    const std::string_view after = skipSpace(line.substr(length));
    if (length > 0 && !after.empty() && after[0] == ':') {
      names_->addLocal(*current_, line.substr(0, length));
      return;
    }
  }
  // Declarations begin with Dim, Static, Const, Private, Public or Global.
  const unsigned char letter = foldCase(static_cast<unsigned char>(line[0]));
  if (letter != 'd' && letter != 's' && letter != 'c' && letter != 'p' &&
      letter != 'g') {
    return;
  }
  bool isPublic = false;
  if (!parseDeclarationNames(line, declared_, &isPublic)) return;
  for (const std::string_view name : declared_) {
    if (inBody) {
      names_->addLocal(*current_, name);
    } else {
      names_->addModuleLevel(module_, name, isPublic);
    }
  }
}

// Records the parameters of the routine just defined as its names.
void DefinitionsPass::noteParameters(std::string_view rest) {
  if (current_ == nullptr) return;
  parseParameterNames(rest, declared_);
  for (const std::string_view name : declared_) {
    names_->addLocal(*current_, name);
  }
}

}  // namespace

void scanDefinitions(LineReader& source, const ModuleFile& module,
                     RoutineTable& table,
                     const DeclarationRecords* declarations,
                     WarningLog& warnings, DeclaredNames* names) {
  DefinitionsPass pass(source, module, table, declarations, warnings, names);
  pass.run();
}

}  // namespace memtally
