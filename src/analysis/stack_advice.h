// What to write instead of a task's stack array declaration: the smallest
// declaration that holds what its tasks must have, in the declaration's own
// form, or what the array must hold and why the line cannot be written; and
// for an array larger than its tasks need, how much smaller it could be or
// why it is not made smaller.
#ifndef MEMTALLY_ANALYSIS_STACK_ADVICE_H_
#define MEMTALLY_ANALYSIS_STACK_ADVICE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "scan/declaration_rewrite.h"
#include "scan/project_declarations.h"
#include "scan/task_starts.h"

namespace memtally {

struct Analysis;

// What the advice is about.
enum class AdviceKind : uint8_t {
  kGrow,  // the array is too small for a task started on it, or its size
          // is not known

  kShrink,  // every task on it needs less, exactly or as a bound
  kKeep,    // it holds more than the known needs, which may be too low
};

// The advice for one stack array, whichever tasks are started on it.
struct StackAdvice {
  AdviceKind kind = AdviceKind::kGrow;
  const ArrayDeclaration* array = nullptr;
  std::optional<uint32_t> holdsBytes;  // what it holds now, when known
  // What it must hold: the largest need, with the margin, of the tasks
  // started on it, and the start whose need that is.
  uint32_t requiredBytes = 0;
  const TaskStart* largest = nullptr;
  bool atLeast = false;  // that need is only a lower bound
  bool shared = false;   // starts of several tasks hand it over
  // What it holds once the declaration is written; requiredBytes when it
  // cannot be written.
  uint32_t newBytes = 0;
  // The bound to rewrite and the whole declaration to write; none when the
  // line cannot be written.
  std::optional<BoundEdit> edit;
  std::string declaration;
  bool atConstant = false;  // the edit is of the Const its bound names
  // Whether --fix writes it: an array that grows, and a line that can be
  // written.
  bool safe = false;
  // Why it is not safe, or, for kKeep, why the array is not made smaller.
  std::string reason;

  // The bytes the declaration adds, negative when it gives some back; none
  // when the array's size is not known.
  std::optional<int64_t> deltaBytes() const {
    if (!holdsBytes) return std::nullopt;
    return int64_t{newBytes} - *holdsBytes;
  }
};

// Advises on the stack array of every checked task start of the analysis
// that is too small or larger than it must be, into its stackAdvice, and
// points each of its taskStacks at its array's advice.
void adviseTaskStacks(Analysis& analysis);

}  // namespace memtally

#endif  // MEMTALLY_ANALYSIS_STACK_ADVICE_H_
