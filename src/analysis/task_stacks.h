// The check of every task's stack array: does the byte array a calltask
// hands its task hold the bytes the task needs?
#ifndef MEMTALLY_ANALYSIS_TASK_STACKS_H_
#define MEMTALLY_ANALYSIS_TASK_STACKS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/left_out.h"
#include "analysis/stack_margin.h"
#include "scan/project_declarations.h"
#include "scan/task_starts.h"

namespace memtally {

struct Analysis;

struct StackAdvice;

// The check of one task start.
struct TaskStack {
  const TaskStart* start = nullptr;
  const ArrayDeclaration* array = nullptr;  // null when not found
  std::optional<uint32_t> arrayBytes;       // what the array holds
  std::optional<uint32_t> neededBytes;      // the task's total and 6
  // What the array must hold: the need and the margin of --stack-margin;
  // the need itself without one.
  std::optional<uint32_t> requiredBytes;
  // Bound mode: the need is only a lower bound. An array below it is too
  // small all the same; one that holds it cannot be checked. What the need
  // leaves out; null when bound mode recorded nothing.
  bool needAtLeast = false;
  const LeftOut* leftOut = nullptr;
  StackFit fit = StackFit::kUnknown;
  std::string problem;  // why it cannot be checked; empty when it can
  // What to write instead of the array's declaration, or why it is not
  // made smaller; null when there is nothing to say. Shared by every start
  // on the same array.
  const StackAdvice* advice = nullptr;

  // The bytes the array holds beyond what it must hold; negative when too
  // small. Only for a start whose fit is known.
  int64_t spareBytes() const {
    return int64_t{*arrayBytes} - int64_t{*requiredBytes};
  }
};

// The name a report shows for the task of `start`: its routine's full name,
// else the name as the calltask line writes it, quoted or not, else "?".
std::string taskName(const TaskStart& start);

// Checks every task start of the analysis, in order, into its taskStacks,
// and adds the warnings: an array too small, at its declaration; a start
// that cannot be checked, at the start; an array that is the stack of two
// different tasks, at the second start; a local array, at its declaration.
void checkTaskStacks(Analysis& analysis);

}  // namespace memtally

#endif  // MEMTALLY_ANALYSIS_TASK_STACKS_H_
