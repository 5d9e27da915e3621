/*
 * Decides which array and constant declarations a pass keeps and gathers them from the logical
 * lines of each module. scanDeclarations walks a module's lines and tracks the routine whose body
 * is being read: a definition line sets it and a module-level line clears it. It hands each
 * module-level line, and each body line met while a routine is set, to a DeclarationGatherer. The
 * gatherer screens the line by its first word, parses it with parseConstant or
 * parseArrayDeclarations, asks its WantedDeclarations about each result and adds what is wanted
 * with its module, routine and place. readTaskStackDeclarations reads the opened modules once for
 * the named stack arrays, and a second time only when their bounds hold names.
 */
#include "scan/declarations_pass.h"

#include <memory>
#include <optional>
#include <utility>

#include "base/chars.h"
#include "scan/lexer.h"

namespace memtally {

WantedDeclarations WantedDeclarations::every() {
  WantedDeclarations wanted;
  // every_ makes wantsArray and wantsConstant return true before the empty name sets are
  // consulted.
  wanted.every_ = true;
  return wanted;
}

WantedDeclarations::WantedDeclarations(
    const std::vector<std::string>& arrays,
    const std::vector<std::string>& constants) {
  // Names are stored folded, and every query folds its name the same way, so matching ignores
  // letter case.
  for (const std::string& name : arrays) arrays_.insert(foldedCopy(name));
  for (const std::string& name : constants) {
    constants_.insert(foldedCopy(name));
  }
}

bool WantedDeclarations::isArray(std::string_view name) const {
  // folded_ is a reused member buffer, so this const query writes it before the set lookup.
  folded_ = foldedCopy(name);
  return arrays_.count(folded_) != 0;
}

bool WantedDeclarations::namesConstant(std::string_view text) const {
  // With no wanted constants nothing can match, so the text is not scanned.
  if (constants_.empty()) return false;
  bool named = false;
  // Every identifier is visited even after a match; named stays true once any folded identifier is
  // a wanted constant.
  forEachIdentifier(text, [this, &named](std::string_view name) {
    folded_ = foldedCopy(name);
    named = named || constants_.count(folded_) != 0;
  });
  return named;
}

bool WantedDeclarations::wantsArray(const DeclaredArray& array) const {
  // An array is kept for its own name, or when any lower or upper bound names a wanted constant.
  if (every_ || isArray(array.name)) return true;
  for (const Bound& bound : array.bounds) {
    if (bound.lower && namesConstant(bound.lower->text)) return true;
    if (namesConstant(bound.upper.text)) return true;
  }
  return false;
}

bool WantedDeclarations::wantsConstant(const DeclaredConstant& constant) const {
  if (every_) return true;
  folded_ = foldedCopy(constant.name);
  // The value text is tested even when the value is unset, so a constant whose value is another
  // wanted constant's name is kept.
  return constants_.count(folded_) != 0 || namesConstant(constant.valueText);
}

void DeclarationGatherer::gather(const ModuleLines& lines,
                                 std::string_view line,
                                 const RoutineEntry* routine) {
  // Declarations begin with Dim, Private, Public, Const or Option: most
  // lines of a body are passed over on their first letter or word.
  const unsigned char letter = foldCase(static_cast<unsigned char>(line[0]));
  // These are the folded first letters of Dim, Private, Public, Const and Option; any other line
  // is left at once.
  if (letter != 'd' && letter != 'p' && letter != 'c' && letter != 'o') return;
  const bool inBody = routine != nullptr;
  const std::string_view first =
      line.substr(0, static_cast<size_t>(identifierLength(line)));
  // Private and Public count only at module level, so in a body only Const and Dim lines are read.
  const bool scoped = !inBody && (equalsNoCase(first, "private") ||
                                  equalsNoCase(first, "public"));
  // Option lines end here whatever they say; Option Base 1 is recorded for the module without
  // consulting the wanted sets.
  if (!inBody && equalsNoCase(first, "option")) {
    if (isOptionBase1(line)) records_.declarations.setOptionBase1(module_);
    return;
  }
  // A scoped line is tried as a constant first; if parseConstant returns none, the line falls
  // through to the array reading below.
  if (scoped || equalsNoCase(first, "const")) {
    if (const std::optional<DeclaredConstant> constant = parseConstant(line)) {
      // An unwanted constant returns at once, so its line is never read for arrays.
      if (!records_.wanted.wantsConstant(*constant)) return;
      ConstantDeclaration kept = ConstantDeclaration::from(*constant);
      kept.module = module_;
      kept.routine = routine;
      kept.place = lines.placeOf(constant->name);
      kept.valuePlace = lines.placeOf(constant->valueText);
      records_.declarations.addConstant(std::move(kept));
      return;
    }
  }
  if (scoped || equalsNoCase(first, "dim")) gatherArrays(lines, line, routine);
}

// Keeps the arrays of a Dim, Private or Public line; only a name with a
// bound list in parentheses declares one, and a body's only by Dim.
void DeclarationGatherer::gatherArrays(const ModuleLines& lines,
                                       std::string_view line,
                                       const RoutineEntry* routine) {
  // Without a '(' no name can carry a bound list, so the line is not parsed.
  if (line.find('(') == std::string_view::npos) return;
  const bool inBody = routine != nullptr;
  for (const DeclaredArray& array : parseArrayDeclarations(line)) {
    if (inBody && !equalsNoCase(array.keyword, "dim")) continue;
    if (!records_.wanted.wantsArray(array)) continue;
    ArrayDeclaration kept = ArrayDeclaration::from(array);
    kept.module = module_;
    kept.routine = routine;
    kept.isPublic = !inBody && equalsNoCase(array.keyword, "public");
    // nameColumn is a byte offset into the line, so this view starts at the array's name.
    kept.place = lines.placeOf(line.substr(array.nameColumn));
    // Only the first dimension's upper bound gets a place; a declaration with no bounds gets none.
    if (!array.bounds.empty()) {
      kept.upperPlace = lines.placeOf(array.bounds.front().upper.text);
    }
    records_.declarations.addArray(std::move(kept));
  }
}

void scanDeclarations(LineReader& source, const ModuleFile& module,
                      RoutineTable& table, const DeclarationRecords& records) {
  ModuleLines lines(source, module.file);
  DeclarationGatherer gatherer(records, module.position);
  const std::string_view moduleName = moduleNameOf(module.file);
  const RoutineEntry* routine = nullptr;  // the routine whose body is read
  LogicalLine line;
  while (lines.next(&line)) {
    switch (line.kind) {
      case LineKind::kModuleLevel:
        routine = nullptr;
        gatherer.gather(lines, line.text, nullptr);
        break;
      case LineKind::kDefinition:
        routine =
            lookupOrAddRoutine(table, moduleName, line.definition.name, false);
        break;
      case LineKind::kBody:
        // Body lines are dropped while no routine is set, that is, before the first definition
        // line.
        if (routine != nullptr) gatherer.gather(lines, line.text, routine);
        break;
      case LineKind::kEnd:
        break;
    }
  }
}

namespace {

// Reads every module of `modules` that was opened for its declarations.
void readModules(FileSystem& files, const std::vector<ProjectModule>& modules,
                 RoutineTable& table, const DeclarationRecords& records) {
  // The index i is the module's position, so skipped modules still use up their number.
  for (size_t i = 0; i < modules.size(); ++i) {
    if (!modules[i].opened) continue;
    const std::unique_ptr<LineReader> source = files.open(modules[i].file);
    // A module that cannot be opened is passed over without a word.
    if (!source) continue;
    scanDeclarations(*source, {modules[i].file, static_cast<uint32_t>(i)},
                     table, records);
  }
}

// The array names of the starts' stack arguments: of Module.Name the name.
std::vector<std::string> stackArrayNames(const std::vector<TaskStart>& starts) {
  std::vector<std::string> names;
  for (const TaskStart& start : starts) {
    if (!start.stackArgument) continue;
    const std::string& argument = *start.stackArgument;
    // The last dot is used, so `M.Buf` gives `Buf`; an argument without a dot is kept whole.
    const size_t dot = argument.rfind('.');
    names.push_back(dot == std::string::npos ? argument
                                             : argument.substr(dot + 1));
  }
  return names;
}

// Every name the bounds of `declarations`' arrays hold.
std::vector<std::string> boundNames(const ProjectDeclarations& declarations) {
  std::vector<std::string> names;
  const auto add = [&names](std::string_view name) {
    names.emplace_back(name);
  };
  // Duplicates are kept here; WantedDeclarations folds them into one set entry.
  for (const ArrayDeclaration& array : declarations.arrays()) {
    for (const auto& [lower, upper] : array.bounds) {
      if (lower) forEachIdentifier(*lower, add);
      forEachIdentifier(upper, add);
    }
  }
  return names;
}

}  // namespace

void readTaskStackDeclarations(FileSystem& files,
                               const std::vector<ProjectModule>& modules,
                               RoutineTable& table,
                               const std::vector<TaskStart>& starts,
                               ProjectDeclarations& declarations) {
  const std::vector<std::string> arrays = stackArrayNames(starts);
  // With no stack argument, `declarations` is left as it was.
  if (arrays.empty()) return;
  // The bounds of the arrays tell which constants are wanted; the arrays
  // are read again with them, so that every declaration kept stands in the
  // order declared.
  ProjectDeclarations named;
  // With no wanted constants, this pass keeps only the arrays named by the starts.
  const WantedDeclarations namedArrays(arrays, {});
  readModules(files, modules, table, {namedArrays, named});
  const std::vector<std::string> constants = boundNames(named);
  // Bounds with no names leave nothing more to want, so the first pass's result is used and the
  // second read is skipped.
  if (constants.empty()) {
    declarations = std::move(named);
    return;
  }
  const WantedDeclarations withConstants(arrays, constants);
  // This pass writes into `declarations`, and the result of the first pass is dropped.
  readModules(files, modules, table, {withConstants, declarations});
}

}  // namespace memtally
