/*
 * Writes the first section of the HTML report and builds the page title, both from the Analysis,
 * the request and the optional BudgetVerdict held in HtmlPage. writeVerdict calls four writers in
 * a fixed order (heading, estimate paragraph, budget verdict, tasks in danger), and each appends
 * to page.out. Each writer handles its own missing input: with no top routine the heading says no
 * estimate was made and the messages are listed, and with no verdict the budget paragraph is
 * skipped. Numbers go through appendNumber or appendNeed, so each carries the JSON pointer of the
 * member it equals.
 */
#include "report/html_verdict.h"

#include "base/format.h"
#include "report/html_lower_bound.h"
#include "report/html_writer.h"

namespace memtally {
namespace {

// True only in bound mode with a top routine whose bound is kAtLeast; top is tested before it is
// dereferenced, so a null top gives false.
bool onlyAtLeast(const Analysis& analysis) {
  return analysis.boundMode && analysis.top != nullptr &&
         analysis.top->bound == BoundStatus::kAtLeast;
}

// What the application, or the -t routine, needs, with "at least" where
// that is all bound mode can say.
std::string needsText(const Analysis& analysis) {
  // A wrapped total already prints as "more than 4294967295", so "at least" is dropped then. An
  // at-least total that wrapped gives just " needs ". The text ends in a space so the number can
  // follow.
  const bool atLeast = onlyAtLeast(analysis) && !estimateWrapped(analysis);
  return std::string(" needs ") + (atLeast ? "at least " : "");
}

// Why the gate or the tasks fail, for the title; empty when nothing does.
std::string_view trouble(const HtmlPage& page) {
  // Without a verdict only the task stacks can fail. The first too-small stack decides, and stacks
  // that cannot be checked add nothing to the title.
  if (!page.verdict) {
    for (const TaskStack& stack : page.analysis.taskStacks) {
      if (stack.fit == StackFit::kTooSmall) return "a task stack is too small";
    }
    return "";
  }
  // With a verdict, an exceeded estimate outranks one that cannot be checked, and both outrank
  // what verdict.verdict says of the task stacks.
  const BudgetVerdict& verdict = *page.verdict;
  if (verdict.exceeded) return "over the budget";
  if (!verdict.cannotCheck.empty()) return "budget cannot be checked";
  // Every case returns, kFits included, so a passing run's title reads "within the budget". The
  // return after the switch covers only a value outside the enumerators.
  switch (verdict.verdict) {
    case Verdict::kFits:
      return "within the budget";
    case Verdict::kExceeds:
      return "a task stack is too small";
    case Verdict::kCannotCheck:
      return "a task stack cannot be checked";
  }
  return "";
}

// Without a top routine the heading names only the project file. Otherwise it names the project in
// application mode or the top routine's full name. The total follows through appendNeed, so a
// wrapped total shows no number, and RAM or stack closes the heading to match the mode.
void writeHeading(HtmlPage& page) {
  const Analysis& analysis = page.analysis;
  std::string& out = page.out;
  out.append("<h1>");
  if (analysis.top == nullptr) {
    out.append("No estimate for <code>");
    appendHtmlText(out, analysis.projectFile);
    out.append("</code></h1>\n");
    return;
  }
  out.append("<code>");
  appendHtmlText(out, analysis.applicationMode ? analysis.projectFile
                                               : analysis.top->fullName);
  out.append("</code>").append(needsText(analysis));
  appendNeed(out, *printedTotal(analysis), estimateWrapped(analysis),
             "/estimate/totalBytes");
  out.append(analysis.applicationMode ? " bytes of RAM</h1>\n"
                                      : " bytes of stack</h1>\n");
}

// The sentence that says what kind of number the total is.
void appendStatus(HtmlPage& page) {
  const Analysis& analysis = page.analysis;
  std::string& out = page.out;
  // Wrapping is checked first: whatever the mode, a wrapped total means nothing, so neither the
  // bound status nor the left-out note is written.
  if (estimateWrapped(analysis)) {
    out.append(
        " <strong class=\"bad\">This total overflowed and wrapped around:"
        "</strong> it says nothing of the real one.");
    return;
  }
  // Outside bound mode there is no bound status, so the sentence points to the left-out section
  // instead.
  if (!analysis.boundMode) {
    out.append(
        " Recursions count one level and routines outside the project "
        "nothing: <a href=\"#left-out\">what the numbers leave out</a> says "
        "where the estimate cannot be trusted.");
    return;
  }
  // The data element carries the bound status's machine name as its value and words as its text.
  // Each case closes the element itself, because kBounded and kAtLeast add text after it.
  out.append(" This total is <data value=\"");
  out.append(boundStatusName(analysis.top->bound));
  out.append("\" data-json=\"/estimate/bound\">");
  switch (analysis.top->bound) {
    case BoundStatus::kExact:
      out.append("an upper bound</data>.");
      return;
    case BoundStatus::kBounded:
      out.append("an upper bound given the annotations</data> of <code>");
      appendHtmlText(out, page.bound.annotationFile);
      out.append("</code>.");
      return;
    // Only a lower bound lists what it leaves out, through appendEstimateLeftOut, before the
    // sentence that links to the annotations.
    case BoundStatus::kAtLeast:
      out.append("a lower bound</data>");
      appendEstimateLeftOut(page);
      out.append(
          " <a href=\"#left-out\">What the numbers leave out</a> gives the "
          "annotation that settles each.");
      return;
  }
}

void writeEstimate(HtmlPage& page) {
  const Analysis& analysis = page.analysis;
  std::string& out = page.out;
  out.append("<p class=\"verdict\">");
  if (analysis.top == nullptr) {
    out.append("No estimate was made:</p>\n<ul>\n");
    // Item i points at messages[i].text through itemPointer. One trailing newline is dropped, so
    // "x\n" shows as "x".
    for (size_t i = 0; i < analysis.messages.size(); ++i) {
      out.append("<li data-json=\"");
      out.append(itemPointer("messages", i, "text")).append("\">");
      std::string_view text = analysis.messages[i].text;
      if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
      appendHtmlText(out, text);
      out.append("</li>\n");
    }
    out.append("</ul>\n");
    return;
  }
  // In application mode the static bytes are printed first and subtracted from the total, so the
  // two figures add up to it. A total of 296 with 40 static bytes shows 40 and 256, and the
  // data-json text states that subtraction.
  if (analysis.applicationMode) {
    appendNumber(out, analysis.staticRam, "/estimate/staticBytes");
    out.append(" bytes of static variables and ");
  }
  // The total is widened to int64_t, the type appendNeed takes, before the static bytes are
  // subtracted.
  appendNeed(out,
             int64_t{*printedTotal(analysis)} -
                 (analysis.applicationMode ? analysis.staticRam : 0),
             analysis.top->wrapReached,
             analysis.applicationMode
                 ? "/estimate/totalBytes - /estimate/staticBytes"
                 : "/estimate/totalBytes");
  out.append(" bytes of stack for ");
  appendRoutineLink(out, *analysis.top);
  out.push_back('.');
  // Said only in application mode with at least one task: it tells the reader that the static
  // figure above includes the tasks' stack arrays.
  if (analysis.applicationMode && !analysis.taskStacks.empty()) {
    out.append(" The tasks' stack arrays are among the static variables.");
  }
  appendStatus(page);
  out.append("</p>\n");
}

// Appends the place of a reason, "FILE:LINE:COLUMN" or "FILE", as
// standard error shows it before the reason's text.
void appendReasonPlace(std::string& out, const GateReason& reason) {
  out.append("<code><span data-json=\"file\">");
  appendHtmlText(out, reason.file);
  out.append("</span>");
  // A zero line means the reason has a file only, so line and column are both left out. A nonzero
  // line prints the column even when it is zero.
  if (reason.line != 0) {
    out.push_back(':');
    appendNumber(out, reason.line, "line");
    out.push_back(':');
    appendNumber(out, reason.column, "column");
  }
  out.append("</code>: ");
}

// Appends every reason that stands against the gate, those about the
// estimate first, then each task start's, each at its place, as the
// document's budget lists them.
void writeBudgetReasons(HtmlPage& page, const BudgetVerdict& verdict) {
  // With no reasons the lead-in sentence is not written either, so no empty list appears.
  if (verdict.reasons.empty()) return;
  std::string& out = page.out;
  out.append(
      "<p>Every reason, at its place, as standard error gives it:</p>\n"
      "<ul class=\"reasons\">\n");
  for (size_t i = 0; i < verdict.reasons.size(); ++i) {
    const GateReason& reason = verdict.reasons[i];
    out.append("<li data-json=\"");
    // Each item points at budget/reasons with its index. The nested spans use the relative names
    // file, line, column, text and kind to point into this item.
    out.append(itemPointer("budget/reasons", i)).append("\">");
    // A reason without a file shows only its text and kind.
    if (!reason.file.empty()) appendReasonPlace(out, reason);
    out.append("<span data-json=\"text\">");
    appendHtmlText(out, reason.text);
    out.append("</span>. <small>(<code data-json=\"kind\">");
    appendHtmlText(out, reason.kind);
    out.append("</code>)</small></li>\n");
  }
  out.append("</ul>\n");
}

// Appends "the budget of N bytes".
void appendBudget(HtmlPage& page) {
  page.out.append("the budget of ");
  appendNumber(page.out, *page.request.budget, "/budget/bytes");
  page.out.append(" bytes");
}

// Appends what the estimate leaves free of the budget, when it is proven
// within it.
void appendFree(HtmlPage& page) {
  page.out.append("the estimate leaves ");
  // The free bytes are the budget minus the printed total, taken in int64_t: a budget of 512 and a
  // total of 296 gives 216. It is only reached when the estimate is neither over the budget nor
  // unchecked.
  appendNumber(page.out,
               int64_t{*page.request.budget} - *printedTotal(page.analysis),
               "/budget/bytes - /estimate/totalBytes");
  page.out.append(" bytes of ");
  appendBudget(page);
  page.out.append(" free");
}

// True when a reason of `kind` stands against the gate.
bool hasReason(const BudgetVerdict& verdict, std::string_view kind) {
  // The scan stops at the first reason of the kind, so several reasons of one kind count once.
  for (const GateReason& reason : verdict.reasons) {
    if (reason.kind == kind) return true;
  }
  return false;
}

// The verdict in words after its name: what the estimate does against the
// budget, then what the task stacks do.
void appendVerdictWords(HtmlPage& page, const BudgetVerdict& verdict) {
  std::string& out = page.out;
  // The estimate fits only when it is neither over the budget nor uncheckable. Exactly one of the
  // three estimate clauses below is written.
  const bool estimateFits = !verdict.exceeded && verdict.cannotCheck.empty();
  if (verdict.exceeded) {
    out.append("the estimate is over ");
    appendBudget(page);
  } else if (!estimateFits) {
    out.append("the estimate cannot be checked against ");
    appendBudget(page);
    out.append(" (<span data-json=\"/budget/cannotCheck\">");
    appendHtmlText(out, verdict.cannotCheck);
    out.append("</span>)");
  } else {
    appendFree(page);
  }
  // kFits ends the sentence here. Any other verdict adds at most one clause about task stacks.
  if (verdict.verdict == Verdict::kFits) {
    out.append(
        ", every input was read whole and every task start that can run "
        "has a stack array that holds what its task needs.</p>\n");
    return;
  }
  // "but" turns from an estimate that fits to a failing task; "and" adds to an estimate that
  // already fails. A too-small stack is named before an unchecked one, and with neither reason
  // only the full stop follows.
  const std::string_view also = estimateFits ? ", but " : ", and ";
  if (hasReason(verdict, "task-stack-too-small")) {
    out.append(also).append("a task's stack array is too small");
  } else if (hasReason(verdict, "task-stack-unchecked")) {
    out.append(also).append("a task's stack array cannot be checked");
  }
  out.append(".</p>\n");
}

// The budget's verdict, from the judgeBudget that the run's exit status
// comes from: its name as the document gives it, what it means, and every
// reason that stands against it.
void writeBudgetVerdict(HtmlPage& page) {
  // Without a verdict no budget was judged, so the paragraph and its reasons are left out.
  if (!page.verdict) return;
  const BudgetVerdict& verdict = *page.verdict;
  std::string& out = page.out;
  const bool fits = verdict.verdict == Verdict::kFits;
  out.append("<p class=\"verdict\">The budget's verdict: <strong class=\"");
  out.append(fits ? "good" : "bad").append("\"><data value=\"");
  out.append(verdictName(verdict.verdict));
  out.append("\" data-json=\"/budget/verdict\">");
  // Only three words can appear: kFits, kExceeds, and every other verdict reads "cannot check".
  out.append(fits                                   ? "fits"
             : verdict.verdict == Verdict::kExceeds ? "exceeds"
                                                    : "cannot check");
  out.append("</data></strong>: ");
  appendVerdictWords(page, verdict);
  writeBudgetReasons(page, verdict);
}

// One line about a task start whose array is too small or cannot be
// checked.
void appendDanger(HtmlPage& page, const TaskStack& stack) {
  std::string& out = page.out;
  // The anchor is one-based, so the first task start links to #task-1. The JSON pointers take the
  // zero-based position itself.
  const uint32_t position = page.taskStartOf(stack);
  out.append("<li><a href=\"#task-");
  appendUnsigned(out, position + 1);
  out.append("\">Task <code>");
  appendHtmlText(out, taskName(*stack.start));
  out.append("</code></a>: ");
  // A too-small stack shows its array's bytes against the bytes it needs. Both optionals are
  // dereferenced here, so a kTooSmall fit must have both set.
  if (stack.fit == StackFit::kTooSmall) {
    out.append("<strong class=\"bad\">too small</strong>, <code>");
    appendHtmlText(out, stack.array->name);
    out.append("</code> holds ");
    appendNumber(out, *stack.arrayBytes,
                 itemPointer("taskStarts", position, "arrayBytes"));
    out.append(" of the ");
    // needAtLeast adds "at least" when the need is only a lower bound. The closing words say
    // whether the stack margin is included.
    if (stack.needAtLeast) out.append("at least ");
    appendNumber(out, *stack.requiredBytes,
                 itemPointer("taskStarts", position, page.requiredMember()));
    out.append(page.analysis.stackMargin.given()
                   ? " bytes it needs with the stack margin</li>\n"
                   : " bytes it needs</li>\n");
    return;
  }
  // Any fit other than kFits and kTooSmall reaches this branch and shows the stack's problem text.
  out.append(
      "<strong class=\"bad\">cannot be checked</strong>: <span "
      "data-json=\"");
  out.append(itemPointer("taskStarts", position, "problem")).append("\">");
  appendHtmlText(out, stack.problem);
  out.append("</span></li>\n");
}

// The task starts whose stack arrays are too small or cannot be checked.
void writeTasksInDanger(HtmlPage& page) {
  // The list heading is written on the first stack that does not fit, so no empty list appears
  // when every stack fits. Stacks are listed in taskStacks order.
  bool any = false;
  for (const TaskStack& stack : page.analysis.taskStacks) {
    if (stack.fit == StackFit::kFits) continue;
    if (!any) page.out.append("<p>Task stacks in danger:</p>\n<ul>\n");
    any = true;
    appendDanger(page, stack);
  }
  if (any) page.out.append("</ul>\n");
}

}  // namespace

// Builds plain text with no markup: a wrapped total uses the fixed "more than 4294967295" words
// and any other total uses decimal. It shares needsText with the heading, so the two agree on "at
// least".
std::string pageTitle(const HtmlPage& page) {
  const Analysis& analysis = page.analysis;
  std::string title;
  if (analysis.top == nullptr) {
    title = "No estimate for " + analysis.projectFile;
  } else {
    title = std::string(analysis.applicationMode ? analysis.projectFile
                                                 : analysis.top->fullName) +
            needsText(analysis) +
            (estimateWrapped(analysis) ? std::string("more than 4294967295")
                                       : decimal(*printedTotal(analysis))) +
            (analysis.applicationMode ? " bytes of RAM" : " bytes of stack");
  }
  const std::string_view why = trouble(page);
  if (!why.empty()) title.append(": ").append(why);
  return title + " - Memtally";
}

// writeBudgetVerdict appends nothing without a verdict, and writeTasksInDanger appends nothing
// when every stack fits. A passing run without a budget therefore gets only the heading and the
// estimate.
void writeVerdict(HtmlPage& page) {
  writeHeading(page);
  writeEstimate(page);
  writeBudgetVerdict(page);
  writeTasksInDanger(page);
}

}  // namespace memtally
