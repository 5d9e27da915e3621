#include "report/budget.h"

#include <utility>

#include "base/escape.h"
#include "base/format.h"

namespace memtally {

std::string_view verdictName(Verdict verdict) {
  switch (verdict) {
    case Verdict::kFits:
      return "fits";
    case Verdict::kExceeds:
      return "exceeds";
    case Verdict::kCannotCheck:
      return "cannotCheck";
  }
  return "cannotCheck";
}

std::string reasonLine(const GateReason& reason) {
  std::string line;
  if (!reason.file.empty()) {
    appendEscapedText(line, reason.file);
    if (reason.line != 0) {
      line += ':';
      appendUnsigned(line, reason.line);
      line += ':';
      appendUnsigned(line, reason.column);
    }
    line += ": ";
  }
  appendEscapedText(line, reason.text);
  return line + ".\n";
}

namespace {

constexpr std::string_view kCannotCheckEstimate =
    "The estimate cannot be checked: ";

// "Estimated RAM use of [at least ]N bytes", or of more than 4294967295
// bytes when the total `wrapped` around: never the number it wrapped to.
std::string estimateText(uint32_t total, bool atLeast, bool wrapped = false) {
  if (wrapped) return "Estimated RAM use of more than 4294967295 bytes";
  return "Estimated RAM use of " + std::string(atLeast ? "at least " : "") +
         decimal(total) + " bytes";
}

// A reason about the estimate, at no place.
GateReason aboutEstimate(std::string kind, std::string text) {
  return {std::move(kind), std::move(text), "", 0, 1};
}

// The reasons standing against the estimate that its total does not show:
// every input not read whole, the top routine only the map file names, and
// calltask lines the classic estimate does not see.
void addInputReasons(const Analysis& analysis,
                     std::vector<GateReason>& reasons) {
  for (const Warning& warning : analysis.warnings.ordered()) {
    if (!isReadingProblem(warning) &&
        warning.kind != WarningKind::kTaskStartNotSeen) {
      continue;
    }
    reasons.push_back({std::string(warningKindName(warning.kind)),
                       warning.message, warning.file, warning.line,
                       warning.column});
  }
  if (analysis.mapOnlyTop) {
    const MapOnlyTop& top = *analysis.mapOnlyTop;
    GateReason reason = aboutEstimate(
        "top-map-only",
        "the top routine " + std::string(top.named->fullName) +
            " is named only by the map file; " +
            analysis.modules[top.defined->definitionModule].file + " defines " +
            std::string(top.defined->routineName()));
    reason.file = analysis.modules[top.defined->definitionModule].file;
    reason.line = top.defined->definitionLine;
    reason.column = top.defined->definitionColumn;
    reasons.push_back(std::move(reason));
  }
}

// True when the estimate of a bound-mode analysis is only a lower bound.
bool onlyLowerBound(const Analysis& analysis) {
  return analysis.boundMode && analysis.top != nullptr &&
         analysis.top->bound == BoundStatus::kAtLeast;
}

// The verdict on the estimate alone, from the reasons that stand against
// it (`reasons`, none about its total yet).
BudgetVerdict judgeEstimate(std::optional<uint32_t> total, bool atLeast,
                            bool wrapped, uint32_t budget,
                            std::vector<GateReason> reasons) {
  BudgetVerdict verdict;
  const std::string limit = "the budget of " + decimal(budget) + " bytes";
  if (!total) {
    reasons.insert(reasons.begin(),
                   aboutEstimate("no-estimate", "no estimate was made"));
    verdict.lines.push_back(
        {MessageKind::kBudgetUnchecked,
         "Estimated RAM use unknown: " + limit + " cannot be checked.\n"});
  } else if (wrapped) {
    reasons.insert(reasons.begin(),
                   aboutEstimate("wrap-around",
                                 "the estimate exceeds 4294967295 bytes and "
                                 "wrapped around"));
  } else if (*total > budget && reasons.empty()) {
    // A lower bound above the budget is over it all the same.
    verdict.exceeded = true;
    verdict.verdict = Verdict::kExceeds;
    reasons.push_back(
        aboutEstimate("budget-exceeded",
                      estimateText(*total, atLeast) + " exceeds " + limit));
    verdict.lines.push_back(
        {MessageKind::kBudgetExceeded, reasons.back().text + ".\n"});
  } else if (atLeast) {
    reasons.insert(reasons.begin(),
                   aboutEstimate("lower-bound",
                                 "the estimate is only a lower bound "
                                 "(--check names what it cannot see)"));
  }
  verdict.reasons = std::move(reasons);
  if (verdict.verdict == Verdict::kExceeds || verdict.reasons.empty()) {
    return verdict;
  }
  verdict.verdict = Verdict::kCannotCheck;
  const GateReason& first = verdict.reasons.front();
  const bool inline_ = verdict.reasons.size() == 1 && first.file.empty();
  verdict.cannotCheck = first.text;
  if (total) {
    const size_t count = verdict.reasons.size();
    verdict.lines.push_back(
        {MessageKind::kBudgetUnchecked,
         estimateText(*total, atLeast, wrapped) + " against " + limit +
             " cannot be checked: " +
             (inline_ ? escapedText(first.text)
                      : decimal(count) + (count == 1 ? " reason follows"
                                                     : " reasons follow")) +
             ".\n"});
  }
  const size_t listed = !total || inline_ ? 1 : 0;
  for (size_t i = listed; i < verdict.reasons.size(); ++i) {
    GateReason shown = verdict.reasons[i];
    shown.text = std::string(kCannotCheckEstimate) + shown.text;
    verdict.lines.push_back({MessageKind::kBudgetUnchecked, reasonLine(shown)});
  }
  return verdict;
}

// True when a task start can run: its calltask stands in a routine that the
// analysis reached (or in one it does not know, which may run).
bool canRun(const TaskStart& start) {
  return start.routine == nullptr || isComputed(*start.routine);
}

// The reason of a task start that does not pass the gate, at the start.
GateReason taskReason(const Analysis& analysis, const TaskStack& stack) {
  const TaskStart& start = *stack.start;
  const std::string task = taskName(start);
  GateReason reason;
  if (start.module < analysis.modules.size()) {
    reason.file = analysis.modules[start.module].file;
    reason.line = start.place.line;
    reason.column = start.place.column;
  }
  if (stack.fit == StackFit::kTooSmall) {
    const StackMargin& margin = analysis.stackMargin;
    std::string need = decimal(*stack.neededBytes) + " bytes of stack";
    if (margin.given()) {
      need += " (" + decimal(*stack.requiredBytes) +
              " with the stack margin of " + describeMargin(margin) + ")";
    }
    reason.kind = "task-stack-too-small";
    reason.text = "Task " + task + " needs " +
                  (stack.needAtLeast ? "at least " : "") + need + ", but " +
                  stack.array->name + " holds " + decimal(*stack.arrayBytes) +
                  " bytes";
  } else {
    reason.kind = "task-stack-unchecked";
    reason.text =
        "The stack of task " + task + " cannot be checked: " + stack.problem;
  }
  return reason;
}

// Adds a reason for every task start that can run and does not pass.
void judgeTasks(const Analysis& analysis, BudgetVerdict& verdict) {
  for (const TaskStack& stack : analysis.taskStacks) {
    if (stack.fit == StackFit::kFits || !canRun(*stack.start)) continue;
    GateReason reason = taskReason(analysis, stack);
    const bool tooSmall = stack.fit == StackFit::kTooSmall;
    verdict.lines.push_back({tooSmall ? MessageKind::kTaskStackTooSmall
                                      : MessageKind::kTaskStackUnchecked,
                             reasonLine(reason)});
    if (tooSmall) {
      verdict.verdict = Verdict::kExceeds;
    } else if (verdict.verdict == Verdict::kFits) {
      verdict.verdict = Verdict::kCannotCheck;
    }
    verdict.reasons.push_back(std::move(reason));
  }
}

}  // namespace

BudgetVerdict judgeBudget(std::optional<uint32_t> printedTotal, uint32_t budget,
                          bool wrapped) {
  BudgetVerdict verdict =
      judgeEstimate(printedTotal, false, wrapped, budget, {});
  verdict.status = verdict.verdict == Verdict::kFits ? 0 : kOverBudgetStatus;
  return verdict;
}

BudgetVerdict judgeBudget(const Analysis* analysis, uint32_t budget) {
  if (analysis == nullptr) return judgeBudget(std::nullopt, budget);
  std::vector<GateReason> reasons;
  addInputReasons(*analysis, reasons);
  BudgetVerdict verdict =
      judgeEstimate(printedTotal(*analysis), onlyLowerBound(*analysis),
                    estimateWrapped(*analysis), budget, std::move(reasons));
  judgeTasks(*analysis, verdict);
  verdict.status = verdict.verdict == Verdict::kFits ? 0 : kOverBudgetStatus;
  return verdict;
}

}  // namespace memtally
