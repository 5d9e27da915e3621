#include "analysis/task_stacks.h"

#include <algorithm>
#include <map>
#include <utility>

#include "analysis/analysis.h"
#include "analysis/stack_advice.h"
#include "base/chars.h"
#include "base/format.h"
#include "scan/module_lines.h"
#include "scan/module_qualifiers.h"

namespace memtally {
namespace {

// The module-level Public arrays of a project by the folded last component
// of their module's name and their folded name: the first of each, in the
// order of the modules, so that a Module.Name argument is one lookup
// however many modules share a last name.
using PublicArrays =
    std::map<std::pair<std::string, std::string>, const ArrayDeclaration*>;

PublicArrays publicArraysByModule(const Analysis& analysis) {
  PublicArrays arrays;
  for (const ArrayDeclaration& array : analysis.declarations.arrays()) {
    if (array.routine != nullptr || !array.isPublic ||
        array.module >= analysis.modules.size()) {
      continue;
    }
    const std::string_view module =
        moduleNameOf(analysis.modules[array.module].file);
    arrays.emplace(std::make_pair(foldedCopy(lastPathComponent(module)),
                                  foldedCopy(array.name)),
                   &array);
  }
  return arrays;
}

// The array `name` of the module whose last path component is `qualifier`:
// the starting module's own, any, when its name ends so, else the first
// Public one of such a module.
const ArrayDeclaration* qualifiedArray(const Analysis& analysis,
                                       const PublicArrays& publicArrays,
                                       const TaskStart& start,
                                       std::string_view qualifier,
                                       std::string_view name) {
  if (start.module < analysis.modules.size() &&
      equalsNoCase(
          lastPathComponent(moduleNameOf(analysis.modules[start.module].file)),
          qualifier)) {
    const ArrayDeclaration* own =
        analysis.declarations.moduleArray(start.module, name);
    if (own != nullptr) return own;
  }
  const auto found = publicArrays.find(
      std::make_pair(foldedCopy(qualifier), foldedCopy(name)));
  return found == publicArrays.end() ? nullptr : found->second;
}

// The array of a task start's stack argument: a Dim of the routine holding
// the start, else a module-level array of its module, else the first Public
// one of the project; for Module.Name that module's array only. Null when
// there is none, with the reason in `problem`.
const ArrayDeclaration* findStackArray(const Analysis& analysis,
                                       const PublicArrays& publicArrays,
                                       const TaskStart& start,
                                       std::string& problem) {
  if (!start.stackArgument) {
    problem = "its stack argument is not the name of an array";
    return nullptr;
  }
  const std::string& argument = *start.stackArgument;
  const ProjectDeclarations& declarations = analysis.declarations;
  const size_t dot = argument.rfind('.');
  const ArrayDeclaration* array = nullptr;
  if (dot != std::string::npos) {
    array = qualifiedArray(analysis, publicArrays, start,
                           std::string_view(argument).substr(0, dot),
                           std::string_view(argument).substr(dot + 1));
  } else {
    array = declarations.localArray(start.routine, argument);
    if (array == nullptr)
      array = declarations.moduleArray(start.module, argument);
    if (array == nullptr) array = declarations.publicArray(argument);
  }
  if (array == nullptr) problem = "no array " + argument + " is declared";
  return array;
}

// The bytes the task of `start` needs, or the reason it is not known.
std::optional<uint32_t> neededBytes(const TaskStart& start,
                                    std::string& problem) {
  const RoutineEntry* task = start.task;
  if (task == nullptr) {
    problem = start.name ? *start.name +
                               " is not a routine of this module, so its need "
                               "is not computed"
                         : "calltask has no quoted routine name";
    return std::nullopt;
  }
  if (!isComputed(*task)) {
    problem =
        "the need of " + std::string(task->fullName) + " was not computed";
    return std::nullopt;
  }
  if (task->wrapReached ||
      uint64_t{task->totalBytes} + kTaskStackExtra > UINT32_MAX) {
    problem = "the need of " + std::string(task->fullName) +
              " exceeds 4294967295 bytes and wrapped around";
    return std::nullopt;
  }
  return taskStackBytes(*task);
}

// The size of the array of `stack`, or the reason it is not known in
// `problem`.
void measureArray(const Analysis& analysis, TaskStack& stack,
                  std::string& problem) {
  const ArrayDeclaration& array = *stack.array;
  const ArraySize size =
      arraySize(array.view(), analysis.declarations.optionBase1(array.module),
                [&analysis, &array](std::string_view name) {
                  return analysis.declarations.constant(array.module,
                                                        array.routine, name);
                });
  stack.arrayBytes = size.bytes;
  if (!size.bytes) {
    problem = "the size of " + array.name + " is not known: " + size.problem;
  }
}

// The bytes the start's array must hold: its need and the margin, or the
// reason in `problem` when that exceeds 32 bits.
void requireMargin(const Analysis& analysis, TaskStack& stack,
                   std::string& problem) {
  if (!stack.neededBytes) return;
  stack.requiredBytes = requiredBytes(*stack.neededBytes, analysis.stackMargin);
  if (!stack.requiredBytes) {
    problem = "its need of " + decimal(*stack.neededBytes) +
              " bytes with the stack margin of " +
              describeMargin(analysis.stackMargin) +
              " exceeds 4294967295 bytes";
  }
}

// What the need of a start that is only a lower bound leaves out, and where
// to say what it holds: "; 4 routines without a size below it (GetPin,
// PutPin, Delay and 1 more): annotate them in P.mta".
std::string leftOutText(const Analysis& analysis, const TaskStack& stack) {
  if (stack.leftOut == nullptr) return {};
  const std::string below = leftOutBelow(analysis.bound, *stack.leftOut,
                                         analysis.bound.suggestedFile);
  return below.empty() ? below : "; " + below;
}

// Checks one start.
TaskStack checkStart(const Analysis& analysis, const PublicArrays& arrays,
                     const TaskStart& start) {
  TaskStack stack;
  stack.start = &start;
  std::string arrayProblem;
  stack.array = findStackArray(analysis, arrays, start, arrayProblem);
  if (stack.array != nullptr) measureArray(analysis, stack, arrayProblem);
  std::string needProblem;
  stack.neededBytes = neededBytes(start, needProblem);
  requireMargin(analysis, stack, needProblem);
  stack.needAtLeast = analysis.boundMode && start.task != nullptr &&
                      start.task->bound == BoundStatus::kAtLeast;
  if (stack.needAtLeast) {
    stack.leftOut = leftOutOf(analysis.bound, *start.task);
  }
  if (stack.arrayBytes && stack.requiredBytes) {
    stack.fit =
        fitOf(*stack.arrayBytes, *stack.requiredBytes, stack.needAtLeast);
    if (stack.fit != StackFit::kUnknown) return stack;
    needProblem = "its need of at least " + decimal(*stack.neededBytes) +
                  " bytes is only a lower bound" + leftOutText(analysis, stack);
  }
  stack.problem = arrayProblem;
  if (!needProblem.empty()) {
    if (!stack.problem.empty()) stack.problem += "; ";
    stack.problem += needProblem;
  }
  // A bound continued over lines holds their line ends; the reason is one
  // line wherever it is shown.
  std::replace(stack.problem.begin(), stack.problem.end(), '\n', ' ');
  return stack;
}

// A warning about a task start's stack at `place` of the module at
// `module`.
void warnAt(Analysis& analysis, uint32_t module, Place place, WarningKind kind,
            std::string message) {
  const std::string file = module < analysis.modules.size()
                               ? analysis.modules[module].file
                               : std::string();
  analysis.warnings.add(WarningSource::kModule, module, file, place, kind,
                        std::move(message));
}

// "needs 141", and with a margin "needs 141 (156 with the stack margin of
// 10%)".
std::string needText(const Analysis& analysis, const TaskStack& stack) {
  std::string text = "needs " + decimal(*stack.neededBytes);
  if (!analysis.stackMargin.given()) return text;
  return text + " (" + decimal(*stack.requiredBytes) +
         " with the stack margin of " + describeMargin(analysis.stackMargin) +
         ")";
}

// What the warning about a start whose array is too small says to write:
// "; smallest safe declaration: Dim S(1 To 152) As Byte", or what the
// array must hold and why the line cannot be written.
std::string adviceText(const Analysis& analysis, const TaskStack& stack) {
  const StackAdvice* advice = stack.advice;
  if (advice == nullptr) return {};
  std::string text;
  if (advice->safe) {
    text = "; smallest safe declaration: " + advice->declaration;
    if (advice->atConstant) {
      text += " at " + placeText(analysis.modules, advice->edit->module,
                                 advice->edit->place);
    }
  } else {
    text = "; " + advice->array->name + " must hold " +
           decimal(advice->requiredBytes) +
           " bytes, and the line cannot be written: " + advice->reason;
  }
  if (advice->requiredBytes > *stack.requiredBytes) {
    text += " (for the larger need of task " + taskName(*advice->largest) + ")";
  }
  if (advice->atLeast) text += " (that need is only a lower bound)";
  return text;
}

void warnAbout(Analysis& analysis, const TaskStack& stack) {
  const TaskStart& start = *stack.start;
  const std::string task = taskName(start);
  if (stack.fit == StackFit::kTooSmall) {
    const ArrayDeclaration& array = *stack.array;
    warnAt(analysis, array.module, array.place, WarningKind::kTaskStackTooSmall,
           array.name + " holds " + decimal(*stack.arrayBytes) +
               " bytes, but task " + task + ", started with it at " +
               placeText(analysis.modules, start.module, start.place) + ", " +
               needText(analysis, stack) + adviceText(analysis, stack));
  } else if (stack.fit == StackFit::kUnknown) {
    warnAt(
        analysis, start.module, start.place, WarningKind::kTaskStackUnknown,
        "the stack of task " + task + " cannot be checked: " + stack.problem);
  }
  if (stack.array != nullptr && stack.array->routine != nullptr &&
      stack.array->routine == start.routine) {
    const ArrayDeclaration& array = *stack.array;
    warnAt(analysis, array.module, array.place, WarningKind::kTaskStackLocal,
           array.name + " is a local variable of " +
               std::string(array.routine->fullName) + ", which starts task " +
               task + " with it: it is given back when " +
               std::string(array.routine->fullName) +
               " returns, while the task still runs");
  }
}

}  // namespace

std::string taskName(const TaskStart& start) {
  if (start.task != nullptr) return std::string(start.task->fullName);
  return start.written.empty() ? std::string("?") : start.written;
}

void checkTaskStacks(Analysis& analysis) {
  analysis.taskStacks.reserve(analysis.taskStarts.size());
  const PublicArrays arrays = publicArraysByModule(analysis);
  for (const TaskStart& start : analysis.taskStarts) {
    analysis.taskStacks.push_back(checkStart(analysis, arrays, start));
  }
  // The warnings say what to write.
  adviseTaskStacks(analysis);
  // The first task each array is the stack of, for the shared warnings.
  std::map<const ArrayDeclaration*, const TaskStart*> firstUse;
  for (const TaskStack& stack : analysis.taskStacks) {
    const TaskStart& start = *stack.start;
    warnAbout(analysis, stack);
    if (stack.array == nullptr) continue;
    const auto [first, isNew] = firstUse.emplace(stack.array, &start);
    if (!isNew && taskName(*first->second) != taskName(start)) {
      warnAt(analysis, start.module, start.place, WarningKind::kTaskStackShared,
             stack.array->name + " is the stack of task " +
                 taskName(*first->second) + " too, started at " +
                 placeText(analysis.modules, first->second->module,
                           first->second->place) +
                 "; two tasks on one array overwrite each other");
    }
  }
}

}  // namespace memtally
