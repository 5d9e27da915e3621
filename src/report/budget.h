// The gate of --budget: does the application fit the RAM it may use, and
// is that proven?
//
// The gate passes only when the analysis read every input whole and every
// number it compares is proven: the estimate within the budget, and every
// task start that can run shown to have a stack array that holds what its
// task needs. Anything less is a reason the gate does not pass.
#ifndef MEMTALLY_REPORT_BUDGET_H_
#define MEMTALLY_REPORT_BUDGET_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis.h"

namespace memtally {

// Exit status of a run that does not pass its budget.
inline constexpr int kOverBudgetStatus = 2;

// What the gate decided.
enum class Verdict {
  kFits,         // every number it compares is proven and within its limit
  kExceeds,      // a proven number exceeds its limit
  kCannotCheck,  // a number is not proven, or an input was not read whole
};

// The name of a verdict in the JSON document: "fits", "exceeds",
// "cannotCheck".
std::string_view verdictName(Verdict verdict);

// One reason the gate does not pass, at its place when it has one.
struct GateReason {
  std::string kind;   // "budget-exceeded", "lower-bound", "module-missing", ...
  std::string text;   // what it is, one line without its final full stop
  std::string file;   // empty when no place applies
  uint32_t line = 0;  // 0: the whole file
  uint32_t column = 1;
};

// What the gate decided, why, and what it writes on standard error.
struct BudgetVerdict {
  Verdict verdict = Verdict::kFits;
  // True only when a proven estimate exceeds the budget.
  bool exceeded = false;
  // Why the estimate itself could not be compared with the budget: the
  // first reason about it (`reasons` holds them all); empty when it could.
  std::string cannotCheck;
  // Every reason, those about the estimate first, then each task start's.
  std::vector<GateReason> reasons;
  // The lines standard error shows, in order: the estimate's verdict, then
  // a line for every reason that has a place or that the verdict line does
  // not say itself.
  std::vector<Message> lines;
  int status = 0;  // 0 when the gate passes
};

// Judges the printed total of an estimate, none when no estimate was
// printed, against a budget of `budget` bytes: the verdict line of the
// estimate alone. A total that `wrapped` around on its way says nothing
// about the real one and cannot be checked.
BudgetVerdict judgeBudget(std::optional<uint32_t> printedTotal, uint32_t budget,
                          bool wrapped = false);

// Judges the analysis `analysis` (null: no analysis ran) against a budget
// of `budget` bytes, with every reason that stands against it.
BudgetVerdict judgeBudget(const Analysis* analysis, uint32_t budget);

// The line standard error shows for `reason` alone, with its newline:
// "FILE:LINE:COLUMN: TEXT." ("FILE: TEXT." for a whole file), the control
// bytes of the file and the text escaped (appendEscapedText).
std::string reasonLine(const GateReason& reason);

}  // namespace memtally

#endif  // MEMTALLY_REPORT_BUDGET_H_
