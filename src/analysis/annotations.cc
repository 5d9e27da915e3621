#include "analysis/annotations.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>

#include "analysis/annotation_names.h"
#include "analysis/recursion_depths.h"
#include "base/chars.h"
#include "base/escape.h"
#include "base/fatal.h"
#include "base/format.h"
#include "base/options.h"

namespace memtally {
namespace {

// Warns about annotation `annotation` of the file that it changes nothing.
void warnStale(Analysis& analysis, const Annotation& annotation,
               std::string text) {
  analysis.warnings.add(WarningSource::kAnnotations, 0,
                        analysis.bound.annotationFile,
                        {annotation.line, annotation.name.column},
                        WarningKind::kAnnotationStale, std::move(text));
}

// What an annotation's name must be.
enum class Need {
  kAny,        // a routine of the project, or a name outside it
  kRoutine,    // a routine of the project
  kRecursion,  // a routine of the project, for its recursion's depth
};

// What the names of an annotation file mean in one project.
class Resolver {
 public:
  Resolver(Analysis& analysis, int options)
      : analysis_(analysis),
        bound_(analysis.bound),
        options_(options),
        names_(*analysis.table) {}

  // Applies the calls annotations first, so that a stack annotation can
  // name an external routine that only an annotation calls, and the value
  // annotations last, so that they see every stack annotation.
  void apply() {
    applyAll(AnnotationKind::kCalls, &Resolver::applyCalls);
    applyAll(AnnotationKind::kStack, &Resolver::applyStack);
    applyAll(AnnotationKind::kRecursion, &Resolver::applyDepth);
    applyAll(AnnotationKind::kValue, &Resolver::applyValue);
    classifyValues();
  }

  std::vector<AnnotationError>& errors() { return errors_; }

 private:
  using ByName = std::map<std::string, uint32_t, std::less<>>;

  void applyAll(AnnotationKind kind, void (Resolver::*apply)(uint32_t)) {
    for (uint32_t i = 0; i < bound_.annotations.size(); ++i) {
      if (bound_.annotations[i].kind == kind) (this->*apply)(i);
    }
  }

  void fail(uint32_t line, const AnnotatedName& name, std::string text) {
    errors_.push_back({line, name.column, std::move(text)});
  }

  // For Module.Routine that names no routine of the project (Module names
  // no module, or none that defines Routine) while routines of the project
  // are named Routine: "; A.Routine is" naming them. Empty otherwise.
  std::string meantInstead(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return {};
    const RoutineCount& meant = names_.named(name.substr(dot + 1)).all;
    if (meant.count == 0) return {};
    return "; " + meant.names(LastJoin::kAnd) +
           (meant.count == 1 ? " is" : " are");
  }

  // The routine of the project that `name` means of `found`, the routines
  // it may mean; null, with an error when there are several and, unless
  // `need` is kAny, when there are none.
  RoutineEntry* routine(uint32_t line, const AnnotatedName& name, Need need,
                        const RoutineCount& found, bool* ambiguous = nullptr) {
    if (found.count == 1) return found.first.front();
    if (found.count > 1) {
      fail(line, name,
           name.text + " is defined by several modules (" + found.names() +
               "); name one as Module.Routine");
      if (ambiguous != nullptr) *ambiguous = true;
    } else if (need != Need::kAny) {
      fail(line, name,
           name.text + " is no routine of the project" +
               meantInstead(name.text) +
               (need == Need::kRecursion
                    ? "; a depth applies to a recursion of the project, not "
                      "to a routine outside it"
                    : ""));
    }
    return nullptr;
  }

  RoutineEntry* routine(uint32_t line, const AnnotatedName& name, Need need,
                        bool* ambiguous = nullptr) {
    return routine(line, name, need, names_.named(name.text).all, ambiguous);
  }

  // Whether `name` is a bare name that the sources use outside the project:
  // in a module that cannot call the Private routine of another module that
  // it names, it is no call of that routine. Such a name is the routine
  // outside the project; Module.Routine names the Private one.
  bool usedOutside(const AnnotatedName& name) const {
    return name.text.find('.') == std::string::npos &&
           bound_.externals.find(name.text).has_value();
  }

  // Whether the name outside the project that an annotation gives may
  // stand: one the sources use, or one that meantInstead finds no routine
  // of the project for. An error otherwise.
  bool mayBeOutside(uint32_t line, const AnnotatedName& name) {
    if (bound_.externals.find(name.text)) return true;
    const std::string meant = meantInstead(name.text);
    if (meant.empty()) return true;
    fail(line, name, name.text + " is no routine of the project" + meant);
    return false;
  }

  // An error for annotation `index`, which says again what annotation
  // `first` says of `what`.
  void failSecond(uint32_t index, uint32_t first, std::string_view what) {
    const Annotation& annotation = bound_.annotations[index];
    fail(annotation.line, annotation.name,
         "a second " + std::string(annotationKindName(annotation.kind)) +
             " annotation for " + std::string(what) +
             "; the first is on line " +
             decimal(bound_.annotations[first].line));
  }

  // Records annotation `index` for `entry` in `byEntry`; an error when one
  // is recorded already.
  bool claim(std::unordered_map<const RoutineEntry*, uint32_t>& byEntry,
             const RoutineEntry& entry, uint32_t index) {
    const auto [found, added] = byEntry.emplace(&entry, index);
    if (!added) failSecond(index, found->second, entry.fullName);
    return added;
  }

  // Records annotation `index` for its name, compared with A to Z folded,
  // in `byName`; an error when one is recorded already.
  bool claim(ByName& byName, uint32_t index) {
    const std::string& name = bound_.annotations[index].name.text;
    const auto [found, added] = byName.emplace(foldedCopy(name), index);
    if (!added) failSecond(index, found->second, name);
    return added;
  }

  void applyCalls(uint32_t index);
  void applyStack(uint32_t index);
  void applyDepth(uint32_t index);
  void applyValue(uint32_t index);
  void classifyValues();

  Analysis& analysis_;
  BoundFacts& bound_;
  int options_;
  std::unordered_map<const RoutineEntry*, uint32_t> callsOf_;
  ByName stackByName_;  // the stack annotations of names outside the project
  ByName valueByName_;
  std::vector<AnnotationError> errors_;
  AnnotationNames names_;  // what the names mean, each looked up once
};

void Resolver::applyCalls(uint32_t index) {
  Annotation& annotation = bound_.annotations[index];
  RoutineEntry* caller =
      routine(annotation.line, annotation.name, Need::kRoutine);
  if (caller == nullptr) return;
  if (!claim(callsOf_, *caller, index)) return;
  const bool withCallers = (options_ & OPT_CALLERS) != 0;
  for (const AnnotatedName& name : annotation.callees) {
    bool ambiguous = false;
    RoutineEntry* callee =
        routine(annotation.line, name, Need::kAny,
                names_.calledFrom(caller->moduleName(), name.text), &ambiguous);
    if (ambiguous) continue;
    if (callee != nullptr) {
      if (addCall(*analysis_.table, caller, callee, withCallers)) {
        ++annotation.addedCalls;
      }
      continue;
    }
    if (!mayBeOutside(annotation.line, name)) continue;
    const size_t before = bound_.externals.calls().size();
    bound_.externals.record(
        *caller, name.text,
        CallSite{kAnnotationSite, annotation.line, name.column});
    if (bound_.externals.calls().size() != before) ++annotation.addedCalls;
  }
  // Its total depends on the annotation.
  if (annotation.addedCalls > 0) caller->flags |= ROUTINE_CALLS_ANNOTATED;
}

void Resolver::applyStack(uint32_t index) {
  const Annotation& annotation = bound_.annotations[index];
  bool ambiguous = false;
  RoutineEntry* entry =
      usedOutside(annotation.name)
          ? nullptr
          : routine(annotation.line, annotation.name, Need::kAny, &ambiguous);
  if (ambiguous) return;
  if (entry != nullptr) {
    if (claim(bound_.stackOf, *entry, index)) {
      entry->flags |= ROUTINE_STACK_ANNOTATED;
    }
    return;
  }
  // Two for one name are an error whether or not anything uses it.
  if (!claim(stackByName_, index) ||
      !mayBeOutside(annotation.line, annotation.name)) {
    return;
  }
  // A name nothing in the project uses stays unknown: the annotation is
  // stale.
  const std::optional<uint32_t> external =
      bound_.externals.find(annotation.name.text);
  if (!external) {
    warnStale(analysis_, annotation,
              "nothing in the project calls " + annotation.name.text +
                  ", so its stack size changes nothing");
    return;
  }
  bound_.externals.setSize(*external, {annotation.value, index});
}

void Resolver::applyDepth(uint32_t index) {
  const Annotation& annotation = bound_.annotations[index];
  RoutineEntry* entry =
      routine(annotation.line, annotation.name, Need::kRecursion);
  if (entry == nullptr) return;
  claim(bound_.depthOf, *entry, index);
}

void Resolver::applyValue(uint32_t index) {
  const Annotation& annotation = bound_.annotations[index];
  const std::string& name = annotation.name.text;
  if (!usedOutside(annotation.name) && names_.named(name).all.count != 0) {
    fail(annotation.line, annotation.name,
         name +
             " is a routine of the project; a value annotation names what "
             "is no call: a constant, a register or a variable the "
             "sources do not declare");
    return;
  }
  const auto stack = stackByName_.find(foldedCopy(name));
  if (stack != stackByName_.end()) {
    fail(annotation.line, annotation.name,
         name + " has a stack annotation on line " +
             decimal(bound_.annotations[stack->second].line) +
             "; a name outside the project is a routine or a value, not "
             "both");
    return;
  }
  claim(valueByName_, index);
}

// Gives every external name that a value annotation covers, itself or as
// Name.X, that annotation, unless a stack annotation sizes it.
void Resolver::classifyValues() {
  if (valueByName_.empty()) return;
  const auto& names = bound_.externals.routines();
  for (uint32_t i = 0; i < names.size(); ++i) {
    if (names[i].size) continue;
    std::string_view covered = names[i].folded;
    for (;;) {
      const auto found = valueByName_.find(covered);
      if (found != valueByName_.end()) {
        bound_.externals.setValue(i, found->second);
        break;
      }
      const size_t dot = covered.rfind('.');
      if (dot == std::string_view::npos) break;
      covered = covered.substr(0, dot);
    }
  }
}

}  // namespace

void throwAnnotationErrors(std::string_view file,
                           std::vector<AnnotationError> errors) {
  std::stable_sort(errors.begin(), errors.end(),
                   [](const AnnotationError& a, const AnnotationError& b) {
                     return a.line != b.line ? a.line < b.line
                                             : a.column < b.column;
                   });
  std::string message;
  for (const AnnotationError& error : errors) {
    message += formatAnnotationError(file, error);
  }
  throw FatalError(message);
}

void applyAnnotationFile(FileSystem& files,
                         const std::optional<std::string>& named,
                         const std::string& project, int options,
                         Analysis& analysis) {
  const std::string file = named.value_or(project + ".mta");
  analysis.bound.suggestedFile = file;
  std::unique_ptr<LineReader> reader = files.open(file);
  // The project's own file, when it stands there but cannot be read (a
  // directory, a dangling link, a file the user may not read), is refused
  // as a named one is: its annotations would be lost without a word.
  if (!reader) {
    if (!named && !files.exists(file)) return;
    throw FatalError("Can't open the annotation file \"" + escapedText(file) +
                     "\".\n");
  }
  BoundFacts& bound = analysis.bound;
  bound.annotationFile = file;
  AnnotationFile read = readAnnotations(*reader);
  bound.annotations = std::move(read.annotations);
  Resolver resolver(analysis, options);
  resolver.apply();
  std::vector<AnnotationError> errors = std::move(read.errors);
  errors.insert(errors.end(), resolver.errors().begin(),
                resolver.errors().end());
  for (AnnotationError& error :
       checkRecursionDepths(*analysis.table, analysis.bound)) {
    errors.push_back(std::move(error));
  }
  if (!errors.empty()) throwAnnotationErrors(file, std::move(errors));
}

}  // namespace memtally
