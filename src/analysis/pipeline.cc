#include "analysis/pipeline.h"

#include <memory>
#include <utility>

#include "analysis/annotation_use.h"
#include "analysis/annotations.h"
#include "analysis/bound.h"
#include "analysis/computation_warnings.h"
#include "analysis/requirement.h"
#include "analysis/task_stacks.h"
#include "base/chars.h"
#include "base/fatal.h"
#include "map/map_reader.h"
#include "scan/call_sites.h"
#include "scan/project_reader.h"

namespace memtally {
namespace {

// Opens the project file, tells `progress`, and scans every module it
// lists; the call sites go to `sites`.
void readProject(FileSystem& files, Progress& progress, const Clock& clock,
                 const AnalysisRequest& request, CallSites& sites,
                 Analysis& analysis) {
  analysis.projectFile = request.project + ".bxp";
  std::unique_ptr<LineReader> projectFile = files.open(analysis.projectFile);
  if (!projectFile) {
    throw FatalError("Can't open the BasicX project file \"" +
                     analysis.projectFile + "\".\n");
  }
  analysis.time = clock();
  progress.projectOpened(analysis.projectFile, analysis.time);
  const ProjectRecords records{analysis.warnings, analysis.projectFile, sites,
                               analysis.declarations, analysis.taskStarts};
  analysis.modules =
      analysis.boundMode
          ? readBoundProjectFile(*analysis.table, files, progress, *projectFile,
                                 request.options, records,
                                 analysis.bound.externals)
          : readProjectFile(*analysis.table, files, progress, *projectFile,
                            request.options, records);
}

// Warns, at its line of the project file, about every module that could
// not be opened: what it holds is not counted.
void noteMissingModules(Analysis& analysis) {
  for (const ProjectModule& module : analysis.modules) {
    if (module.opened) continue;
    analysis.warnings.add(WarningSource::kProject, 0, analysis.projectFile,
                          {module.line, 1}, WarningKind::kModuleMissing,
                          "the module \"" + module.file +
                              "\" could not be opened; its routines and "
                              "calls are not counted");
  }
}

// Reads the map file's sizes into the table.
void readMap(FileSystem& files, const AnalysisRequest& request,
             Analysis& analysis) {
  analysis.mapFile = request.project + ".mpp";
  std::unique_ptr<LineReader> mapFile = files.open(analysis.mapFile);
  if (!mapFile) {
    throw FatalError("Can't open the BasicX map file \"" + analysis.mapFile +
                     "\".\n");
  }
  RoutineTable& table = *analysis.table;
  const int32_t defined = table.count();
  analysis.staticRam =
      processMap(table, *mapFile,
                 {analysis.warnings, WarningSource::kMap, 0, analysis.mapFile});
  // Routines that only the map names join the table in routine order: the
  // task pass and the listings walk it so, and the top routine is the first
  // of its run.
  if (table.count() != defined) ensureRoutineOrder(table);
}

// Computes every routine started by calltask, in table order, that no
// earlier task has reached already. When one of them reaches the top routine
// main, which so keeps the overhead of a callee, it is recorded.
void computeTasks(Analysis& analysis, RoutineEntry* top) {
  for (RoutineEntry* entry : analysis.table->entries) {
    if ((entry->flags & ROUTINE_TASK) == 0) continue;
    analysis.tasks.push_back(entry);
    if (isComputed(*entry)) continue;
    const bool topWaiting = top != nullptr && !isComputed(*top);
    computeRequirement(entry, kCalleeOverhead, &analysis.cuts);
    if (topWaiting && isComputed(*top) && analysis.overhead == kMainOverhead) {
      analysis.topReachedFrom = entry;
    }
  }
}

// The first routine in routine order of the name of `top` that a module
// defines, when `top` is one that only the map file names; null otherwise.
const RoutineEntry* definedInstead(const Analysis& analysis,
                                   const RoutineEntry* top) {
  if (top == nullptr || isDefinedInModule(analysis, *top)) return nullptr;
  const RoutineTable& table = *analysis.table;
  const RoutineRun* run = findRun(table, top->routineName());
  if (run == nullptr) return nullptr;
  for (uint32_t i = run->begin; i < run->end; ++i) {
    if (isDefinedInModule(analysis, *table.entries[i])) {
      return table.entries[i];
    }
  }
  return nullptr;
}

// Chooses the top routine: the first of the target's name in routine
// order. When only the map names that one while a module defines another of
// its name, that is recorded, and bound mode takes the defined one and
// says so.
RoutineEntry* chooseTop(Analysis& analysis) {
  RoutineTable& table = *analysis.table;
  RoutineEntry* top =
      findCalledRoutine(table, std::string_view(), analysis.target);
  const RoutineEntry* defined = definedInstead(analysis, top);
  if (defined == nullptr) return top;
  analysis.mapOnlyTop = MapOnlyTop{top, defined};
  if (!analysis.boundMode) return top;
  // The map names the routines of the defined one's module otherwise, so
  // their sizes are not known.
  for (RoutineEntry* entry : table.entries) {
    if (isDefinedInModule(analysis, *entry) &&
        entry->definitionModule == defined->definitionModule) {
      entry->flags |= ROUTINE_READ_INCOMPLETE;
    }
  }
  analysis.warnings.add(
      aboutRoutine(analysis, *defined, WarningKind::kTopMapOnly,
                   "the map file names " + std::string(top->fullName) +
                       ", which no module defines; bound mode takes " +
                       std::string(defined->fullName) + " as the top routine"));
  return lookupOrAddRoutine(table, defined->moduleName(),
                            defined->routineName(), false);
}

// Computes bound mode's totals and adds its warnings.
void computeBoundAnalysis(Analysis& analysis, RoutineEntry* top) {
  computeBound(analysis, top, analysis.overhead);
  markUsedAnnotations(analysis.bound);
  addStaleAnnotationWarnings(analysis);
  addBoundWarnings(analysis);
}

// Gives every cut the site of its call, the first place the call was
// recorded, and makes the cuts known to Analysis::isCut.
void placeCuts(const CallSites& sites, Analysis& analysis) {
  for (Cut& cut : analysis.cuts) {
    cut.site = sites.find(*cut.caller, cut.index);
    analysis.cutCalls.emplace(cut.caller, cut.callee);
  }
}

// Passes progress on and keeps each message in the analysis, so that a
// document can say what standard error said.
class MessageRecorder : public Progress {
 public:
  MessageRecorder(Progress& progress, std::vector<Message>& messages)
      : progress_(progress), messages_(messages) {}

  void projectOpened(std::string_view file, const std::tm& time) override {
    progress_.projectOpened(file, time);
  }
  void scanningModule(std::string_view file) override {
    progress_.scanningModule(file);
  }
  void message(const Message& message) override {
    messages_.push_back(message);
    progress_.message(message);
  }

 private:
  Progress& progress_;
  std::vector<Message>& messages_;
};

}  // namespace

std::tm localClock() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  return local;
}

std::optional<Analysis> analyzeProject(FileSystem& files, Progress& shown,
                                       const Clock& clock,
                                       const AnalysisRequest& request) {
  if (request.project.empty()) return std::nullopt;
  Analysis analysis;
  analysis.boundMode = request.bound;
  analysis.stackMargin = request.stackMargin;
  MessageRecorder progress(shown, analysis.messages);
  analysis.applicationMode = !request.target.has_value();
  analysis.target = analysis.applicationMode ? "main" : *request.target;
  analysis.overhead =
      equalsNoCase(analysis.target, "main") ? kMainOverhead : kCalleeOverhead;

  CallSites sites;
  readProject(files, progress, clock, request, sites, analysis);
  noteMissingModules(analysis);
  readMap(files, request, analysis);

  if (analysis.boundMode) {
    applyAnnotationFile(files, request.annotationFile, request.project,
                        request.options, analysis);
  }
  analysis.incomplete =
      findIncompleteInputs(analysis.warnings, analysis.modules.size());
  if (analysis.boundMode) {
    markIncompleteRoutines(analysis.incomplete, *analysis.table);
  }
  RoutineEntry* top = chooseTop(analysis);
  analysis.top = top;
  if (analysis.boundMode) {
    computeBoundAnalysis(analysis, top);
  } else {
    computeTasks(analysis, top);
  }
  if (top == nullptr) {
    progress.message({MessageKind::kTopNotFound,
                      "No public " + analysis.target + "() sub found.\n"});
  } else if (!analysis.boundMode) {
    analysis.total = computeRequirement(top, analysis.overhead, &analysis.cuts);
  }
  placeCuts(sites, analysis);
  addComputationWarnings(analysis);
  checkTaskStacks(analysis);
  return analysis;
}

}  // namespace memtally
