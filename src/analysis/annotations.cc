#include "analysis/annotations.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "analysis/requirement.h"
#include "base/chars.h"
#include "base/escape.h"
#include "base/fatal.h"
#include "base/format.h"
#include "base/options.h"
#include "scan/module_qualifiers.h"

namespace memtally {
namespace {

// The routines of the project that an annotation's name means, in routine
// order: for `Module.Routine` the routines of that name in the modules
// whose last path component is Module, as `qualified` indexes them, for a
// bare name those of every module.
std::vector<RoutineEntry*> routinesNamed(const RoutineTable& table,
                                         const ModuleQualifiers& qualified,
                                         std::string_view name) {
  std::vector<RoutineEntry*> found;
  const size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) {
    for (const RoutineEntry* entry :
         qualified.findAll(name.substr(0, dot), name.substr(dot + 1))) {
      if ((entry->flags & ROUTINE_DEFINED) != 0) {
        found.push_back(table.entries[entry->position]);
      }
    }
    std::sort(found.begin(), found.end(),
              [](const RoutineEntry* a, const RoutineEntry* b) {
                return a->position < b->position;
              });
    return found;
  }
  const RoutineRun* run = findRun(table, name);
  if (run == nullptr) return found;
  for (uint32_t i = run->begin; i < run->end; ++i) {
    RoutineEntry* entry = table.entries[i];
    if ((entry->flags & ROUTINE_DEFINED) != 0) found.push_back(entry);
  }
  return found;
}

// Warns about annotation `annotation` of the file that it changes nothing.
void warnStale(Analysis& analysis, const Annotation& annotation,
               std::string text) {
  analysis.warnings.add(WarningSource::kAnnotations, 0,
                        analysis.bound.annotationFile,
                        {annotation.line, annotation.name.column},
                        WarningKind::kAnnotationStale, std::move(text));
}

// What the names of an annotation file mean in one project.
class Resolver {
 public:
  Resolver(Analysis& analysis, int options)
      : analysis_(analysis), bound_(analysis.bound), options_(options) {
    for (const auto& [module, routines] : analysis.table->modules) {
      qualified_.add(module);
    }
    qualified_.indexRoutines(*analysis.table);
  }

  // Applies the calls annotations first, so that a stack annotation can
  // name an external routine that only an annotation calls.
  void apply() {
    for (uint32_t i = 0; i < bound_.annotations.size(); ++i) {
      if (bound_.annotations[i].kind == AnnotationKind::kCalls) applyCalls(i);
    }
    for (uint32_t i = 0; i < bound_.annotations.size(); ++i) {
      const Annotation& annotation = bound_.annotations[i];
      if (annotation.kind == AnnotationKind::kStack) applyStack(i);
      if (annotation.kind == AnnotationKind::kRecursion) applyDepth(i);
    }
  }

  std::vector<AnnotationError>& errors() { return errors_; }

 private:
  void fail(uint32_t line, const AnnotatedName& name, std::string text) {
    errors_.push_back({line, name.column, std::move(text)});
  }

  // The routine of the project `name` means; null, with an error when
  // several modules define it and, when `required`, when none does.
  RoutineEntry* routine(uint32_t line, const AnnotatedName& name, bool required,
                        bool* ambiguous = nullptr) {
    const std::vector<RoutineEntry*> found =
        routinesNamed(*analysis_.table, qualified_, name.text);
    if (found.size() == 1) return found.front();
    if (found.size() > 1) {
      fail(line, name,
           name.text + " is defined by several modules (" + firstNames(found) +
               "); name one as Module.Routine");
      if (ambiguous != nullptr) *ambiguous = true;
    } else if (required) {
      fail(line, name, name.text + " is no routine of the project");
    }
    return nullptr;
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

  void applyCalls(uint32_t index) {
    Annotation& annotation = bound_.annotations[index];
    RoutineEntry* caller = routine(annotation.line, annotation.name, true);
    if (caller == nullptr) return;
    if (!claim(callsOf_, *caller, index)) return;
    const bool withCallers = (options_ & OPT_CALLERS) != 0;
    for (const AnnotatedName& name : annotation.callees) {
      bool ambiguous = false;
      RoutineEntry* callee = routine(annotation.line, name, false, &ambiguous);
      if (ambiguous) continue;
      if (callee != nullptr) {
        if (addCall(*analysis_.table, caller, callee, withCallers)) {
          ++annotation.addedCalls;
        }
        continue;
      }
      const size_t before = bound_.externals.calls().size();
      bound_.externals.record(*caller, name.text, std::nullopt);
      if (bound_.externals.calls().size() != before) ++annotation.addedCalls;
    }
  }

  void applyStack(uint32_t index) {
    const Annotation& annotation = bound_.annotations[index];
    bool ambiguous = false;
    RoutineEntry* entry =
        routine(annotation.line, annotation.name, false, &ambiguous);
    if (ambiguous) return;
    if (entry != nullptr) {
      if (claim(bound_.stackOf, *entry, index)) {
        entry->flags |= ROUTINE_STACK_ANNOTATED;
      }
      return;
    }
    // A name nothing in the project calls stays unknown: the annotation is
    // stale.
    const std::optional<uint32_t> external =
        bound_.externals.find(annotation.name.text);
    if (!external) {
      warnStale(analysis_, annotation,
                "nothing in the project calls " + annotation.name.text +
                    ", so its stack size changes nothing");
      return;
    }
    const ExternalRoutine& routine = bound_.externals.routines()[*external];
    if (routine.size) {
      failSecond(index, routine.size->annotation, routine.name);
      return;
    }
    bound_.externals.setSize(*external, {annotation.value, index});
  }

  void applyDepth(uint32_t index) {
    const Annotation& annotation = bound_.annotations[index];
    RoutineEntry* entry = routine(annotation.line, annotation.name, true);
    if (entry == nullptr) return;
    claim(bound_.depthOf, *entry, index);
  }

  Analysis& analysis_;
  BoundFacts& bound_;
  int options_;
  std::unordered_map<const RoutineEntry*, uint32_t> callsOf_;
  std::vector<AnnotationError> errors_;
  ModuleQualifiers qualified_;  // the modules' routines, by last component
};

// The routines that some routine calls.
std::unordered_set<const RoutineEntry*> calledRoutines(
    const RoutineTable& table) {
  std::unordered_set<const RoutineEntry*> called;
  for (const RoutineEntry* entry : table.entries) {
    if (entry->calls == nullptr) continue;
    called.insert(entry->calls->items.begin(), entry->calls->items.end());
  }
  return called;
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
  if (!errors.empty()) throwAnnotationErrors(file, std::move(errors));
}

void markUsedAnnotations(BoundFacts& bound) {
  for (Annotation& annotation : bound.annotations) {
    annotation.used = annotation.addedCalls > 0;
  }
  for (const auto& [entry, index] : bound.stackOf) {
    if (isComputed(*entry)) bound.annotations[index].used = true;
  }
  for (const auto& [entry, index] : bound.depthOf) {
    if (entry->recursion != 0) bound.annotations[index].used = true;
  }
  for (const ExternalRoutine& external : bound.externals.routines()) {
    if (external.size && external.reached) {
      bound.annotations[external.size->annotation].used = true;
    }
  }
}

void addStaleAnnotationWarnings(Analysis& analysis) {
  const BoundFacts& bound = analysis.bound;
  if (bound.annotations.empty()) return;
  const std::unordered_set<const RoutineEntry*> called =
      calledRoutines(*analysis.table);
  for (const auto& [entry, index] : bound.depthOf) {
    if (isComputed(*entry) && entry->recursion == 0) {
      warnStale(analysis, bound.annotations[index],
                std::string(entry->fullName) +
                    " is in no recursion, so its depth changes nothing");
    }
  }
  for (const auto& [entry, index] : bound.stackOf) {
    if (called.count(entry) == 0 && (entry->flags & ROUTINE_TASK) == 0 &&
        entry != analysis.top) {
      warnStale(analysis, bound.annotations[index],
                "nothing calls " + std::string(entry->fullName) +
                    ", so its stack size changes nothing");
    }
  }
}

}  // namespace memtally
