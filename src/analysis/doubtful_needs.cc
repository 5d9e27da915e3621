/*
 * Decides, for each task, which warning, if any, makes its computed need unsure. The constructor
 * indexes each module's definitions by line. It then turns each relevant warning into one of two
 * things: a reason for every task, or a reason owned by the routine whose body holds the warning's
 * line. doubtOf walks a task's calls depth first and stops at the first reason found. The walk
 * caches each routine's result in found_, so later tasks reuse earlier walks. Reasons are stored
 * once in reasons_ and are referred to by index.
 */
#include "analysis/doubtful_needs.h"

#include <algorithm>

#include "analysis/analysis.h"
#include "base/format.h"

namespace memtally {
namespace {

// Negative markers stored beside indices into reasons_: kNone for a routine below which no reason
// was found, and kOpen for one still on the walk's stack.
constexpr int32_t kNone = -1;
constexpr int32_t kOpen = -2;

// Whether a warning of `kind` in a routine's body puts the need of every
// task reaching it in doubt.
bool doubtsBody(WarningKind kind) {
  switch (kind) {
    case WarningKind::kRecursion:
    case WarningKind::kQualifiedCall:
    case WarningKind::kCallAmbiguous:
    case WarningKind::kMissingEnd:
    case WarningKind::kNestedDefinition:
    case WarningKind::kLineCut:
    case WarningKind::kTextEndsEarly:
      return true;
    default:
      return false;
  }
}

// Whether a warning of `kind` puts the need of every task in doubt.
bool doubtsEveryNeed(WarningKind kind) {
  return kind == WarningKind::kMapIncomplete ||
         kind == WarningKind::kMapSplit || kind == WarningKind::kNumberTooLarge;
}

std::string warnsAt(const Warning& warning) {
  std::string text = "--check warns at " + warning.file;
  if (warning.line != 0) {
    text += ':' + decimal(warning.line) + ':' + decimal(warning.column);
  }
  return text + ", " + std::string(warningKindName(warning.kind));
}

}  // namespace

DoubtfulNeeds::DoubtfulNeeds(const Analysis& analysis)
    : definitions_(analysis.modules.size()) {
  for (const RoutineEntry* entry : analysis.table->entries) {
    if (!isDefinedInModule(analysis, *entry)) continue;
    definitions_[entry->definitionModule].emplace_back(entry->definitionLine,
                                                       entry);
  }
  // Sorting by line lets routineAt search with upper_bound.
  for (auto& defined : definitions_) std::sort(defined.begin(), defined.end());
  // Computation warnings name their file only: the first module of that
  // name is the one.
  std::map<std::string, uint32_t> modules;
  for (uint32_t i = 0; i < analysis.modules.size(); ++i) {
    // emplace leaves an existing key untouched, which is what keeps the first module of a file
    // name.
    modules.emplace(analysis.modules[i].file, i);
  }
  for (const Warning& warning : analysis.warnings.ordered()) {
    noteWarning(warning, modules);
  }
}

const RoutineEntry* DoubtfulNeeds::routineAt(uint32_t module,
                                             uint32_t line) const {
  if (module >= definitions_.size()) return nullptr;
  const auto& defined = definitions_[module];
  const auto after = std::upper_bound(defined.begin(), defined.end(), line,
                                      [](uint32_t at, const auto& definition) {
                                        return at < definition.first;
                                      });
  return after == defined.begin() ? nullptr : std::prev(after)->second;
}

void DoubtfulNeeds::noteWarning(
    const Warning& warning, const std::map<std::string, uint32_t>& modules) {
  if (doubtsEveryNeed(warning.kind)) {
    // Only the first such warning becomes the reason.
    if (everyTask_) return;
    everyTask_ = static_cast<int32_t>(reasons_.size());
    reasons_.push_back(warnsAt(warning));
    return;
  }
  // A warning without a line cannot be placed in any body.
  if (!doubtsBody(warning.kind) || warning.line == 0) return;
  uint32_t module = static_cast<uint32_t>(warning.module);
  // A module's own warnings carry its index; any other source is matched by file name.
  if (warning.source != WarningSource::kModule) {
    const auto found = modules.find(warning.file);
    if (found == modules.end()) return;
    module = found->second;
  }
  const RoutineEntry* routine = routineAt(module, warning.line);
  // Each routine keeps the first warning found in its body.
  if (routine == nullptr || ownReason_.count(routine) != 0) return;
  ownReason_.emplace(routine, static_cast<int32_t>(reasons_.size()));
  reasons_.push_back(warnsAt(warning));
}

int32_t DoubtfulNeeds::walk(const RoutineEntry& task) {
  // Each frame is a routine and the position of its next call to look at.
  std::vector<std::pair<const RoutineEntry*, int32_t>> frames;
  int32_t result = kNone;
  // A routine with its own reason is not entered: that reason becomes the result, which stops the
  // walk.
  const auto enter = [&](const RoutineEntry* entry) {
    const auto own = ownReason_.find(entry);
    if (own != ownReason_.end()) {
      found_[entry] = own->second;
      result = own->second;
      return;
    }
    found_[entry] = kOpen;
    frames.emplace_back(entry, 0);
  };
  enter(&task);
  while (!frames.empty()) {
    auto& [entry, next] = frames.back();
    const int32_t calls = entry->calls != nullptr ? entry->calls->count() : 0;
    // Once a result is set, no further calls are looked at; each remaining frame pops and records
    // that same result.
    if (result == kNone && next < calls) {
      const RoutineEntry* callee = entry->calls->items[next++];
      const auto seen = found_.find(callee);
      if (seen == found_.end()) {
        enter(callee);
      } else if (seen->second == kOpen) {
        // A circle of calls: the classic estimate cut one of them.
        result = static_cast<int32_t>(reasons_.size());
        reasons_.push_back(std::string(callee->fullName) +
                           " is part of a recursion");
      } else {
        // A finished routine hands over its cached result; a cached kNone leaves the walk going.
        result = seen->second;
      }
      continue;
    }
    // Done with this routine: what was found below it is its own.
    found_[entry] = result;
    frames.pop_back();
  }
  return result;
}

std::string DoubtfulNeeds::doubtOf(const RoutineEntry& task) {
  // A reason for every task overrides any walk.
  if (everyTask_) return reasons_[static_cast<size_t>(*everyTask_)];
  const auto seen = found_.find(&task);
  const int32_t reason = seen != found_.end() ? seen->second : walk(task);
  // kNone, the only negative value left after a walk, means no doubt.
  return reason < 0 ? std::string() : reasons_[static_cast<size_t>(reason)];
}

}  // namespace memtally
