#include "report/html_verdict.h"

#include "base/format.h"
#include "report/html_writer.h"

namespace memtally {
namespace {

bool onlyAtLeast(const Analysis& analysis) {
  return analysis.boundMode && analysis.top != nullptr &&
         analysis.top->bound == BoundStatus::kAtLeast;
}

// What the application, or the -t routine, needs, with "at least" where
// that is all bound mode can say.
std::string needsText(const Analysis& analysis) {
  return std::string(" needs ") + (onlyAtLeast(analysis) ? "at least " : "");
}

// Why the gate or the tasks fail, for the title; empty when nothing does.
std::string_view trouble(const HtmlPage& page) {
  if (page.verdict && page.verdict->status != 0) {
    if (!page.verdict->cannotCheck.empty()) return "budget cannot be checked";
    if (!page.verdict->message.empty()) return "over the budget";
  }
  for (const TaskStack& stack : page.analysis.taskStacks) {
    if (stack.fit == StackFit::kTooSmall) return "a task stack is too small";
  }
  if (page.verdict && page.verdict->status != 0) {
    return "a task stack cannot be checked";
  }
  return page.verdict ? "within the budget" : "";
}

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
  appendNumber(out, *printedTotal(analysis), "/estimate/totalBytes");
  out.append(analysis.applicationMode ? " bytes of RAM</h1>\n"
                                      : " bytes of stack</h1>\n");
}

// The sentence that says what kind of number the total is.
void appendStatus(HtmlPage& page) {
  const Analysis& analysis = page.analysis;
  std::string& out = page.out;
  if (estimateWrapped(analysis)) {
    out.append(
        " <strong class=\"bad\">This total overflowed and wrapped around:"
        "</strong> it says nothing of the real one.");
    return;
  }
  if (!analysis.boundMode) {
    out.append(
        " Recursions count one level and routines outside the project "
        "nothing: <a href=\"#left-out\">what the numbers leave out</a> says "
        "where the estimate cannot be trusted.");
    return;
  }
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
    case BoundStatus::kAtLeast:
      out.append(
          "only a lower bound</data>: <a href=\"#left-out\">what the numbers "
          "leave out</a> names what lies below it that bound mode cannot "
          "see.");
      return;
  }
}

void writeEstimate(HtmlPage& page) {
  const Analysis& analysis = page.analysis;
  std::string& out = page.out;
  out.append("<p class=\"verdict\">");
  if (analysis.top == nullptr) {
    out.append("No estimate was made:</p>\n<ul>\n");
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
  if (analysis.applicationMode) {
    appendNumber(out, analysis.staticRam, "/estimate/staticBytes");
    out.append(" bytes of static variables and ");
  }
  appendNumber(out,
               int64_t{*printedTotal(analysis)} -
                   (analysis.applicationMode ? analysis.staticRam : 0),
               analysis.applicationMode
                   ? "/estimate/totalBytes - /estimate/staticBytes"
                   : "/estimate/totalBytes");
  out.append(" bytes of stack for ");
  appendRoutineLink(out, *analysis.top);
  out.push_back('.');
  if (analysis.applicationMode && !analysis.taskStacks.empty()) {
    out.append(" The tasks' stack arrays are among the static variables.");
  }
  appendStatus(page);
  out.append("</p>\n");
}

// Appends every reason the budget's gate refused: the lines the run writes
// on standard error about the estimate and about each task start, which
// the document's messages hold after the analysis's own.
void writeBudgetReasons(HtmlPage& page, const BudgetVerdict& verdict) {
  std::string& out = page.out;
  size_t position = page.analysis.messages.size();
  out.append("<ul class=\"reasons\">\n");
  const auto reason = [&](std::string_view text) {
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    out.append("<li data-json=\"");
    out.append(itemPointer("messages", position++, "text")).append("\">");
    appendHtmlText(out, text);
    out.append("</li>\n");
  };
  if (!verdict.message.empty()) reason(verdict.message);
  for (const Message& task : verdict.tasks) reason(task.text);
  out.append("</ul>\n");
}

// The budget's verdict, from the judgeBudget that the run's exit status
// comes from.
void writeBudgetVerdict(HtmlPage& page) {
  if (!page.verdict) return;
  const BudgetVerdict& verdict = *page.verdict;
  std::string& out = page.out;
  out.append("<p class=\"verdict\">");
  if (verdict.status == 0) {
    out.append("<strong class=\"good\">Within the budget</strong> of ");
    appendNumber(out, *page.request.budget, "/budget/bytes");
    out.append(" bytes: ");
    appendNumber(out,
                 int64_t{*page.request.budget} - *printedTotal(page.analysis),
                 "/budget/bytes - /estimate/totalBytes");
    out.append(
        " bytes are free, and every task's stack array holds what "
        "the task needs.</p>\n");
    return;
  }
  out.append("<strong class=\"bad\">The budget's gate fails</strong>");
  if (!verdict.cannotCheck.empty()) {
    out.append(" (<span data-json=\"/budget/cannotCheck\">");
    appendHtmlText(out, verdict.cannotCheck);
    out.append("</span>)");
  }
  out.append(": budget of ");
  appendNumber(out, *page.request.budget, "/budget/bytes");
  out.append(" bytes");
  if (verdict.message.empty()) {
    // The estimate fits: only the tasks fail the gate.
    out.append(", of which the estimate leaves ");
    appendNumber(out,
                 int64_t{*page.request.budget} - *printedTotal(page.analysis),
                 "/budget/bytes - /estimate/totalBytes");
    out.append(" free, but not every task's stack holds what it needs");
  }
  out.append(".</p>\n");
  writeBudgetReasons(page, verdict);
}

// One line about a task start whose array is too small or cannot be
// checked.
void appendDanger(HtmlPage& page, const TaskStack& stack) {
  std::string& out = page.out;
  const uint32_t position = page.taskStartOf(stack);
  out.append("<li><a href=\"#task-");
  appendUnsigned(out, position + 1);
  out.append("\">Task <code>");
  appendHtmlText(out, taskName(*stack.start));
  out.append("</code></a>: ");
  if (stack.fit == StackFit::kTooSmall) {
    out.append("<strong class=\"bad\">too small</strong>, <code>");
    appendHtmlText(out, stack.array->name);
    out.append("</code> holds ");
    appendNumber(out, *stack.arrayBytes,
                 itemPointer("taskStarts", position, "arrayBytes"));
    out.append(" of the ");
    if (stack.needAtLeast) out.append("at least ");
    appendNumber(out, *stack.neededBytes,
                 itemPointer("taskStarts", position, "neededBytes"));
    out.append(" bytes it needs</li>\n");
    return;
  }
  out.append(
      "<strong class=\"bad\">cannot be checked</strong>: <span "
      "data-json=\"");
  out.append(itemPointer("taskStarts", position, "problem")).append("\">");
  appendHtmlText(out, stack.problem);
  out.append("</span></li>\n");
}

// The task starts whose stack arrays are too small or cannot be checked.
void writeTasksInDanger(HtmlPage& page) {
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

std::string pageTitle(const HtmlPage& page) {
  const Analysis& analysis = page.analysis;
  std::string title;
  if (analysis.top == nullptr) {
    title = "No estimate for " + analysis.projectFile;
  } else {
    title = std::string(analysis.applicationMode ? analysis.projectFile
                                                 : analysis.top->fullName) +
            needsText(analysis) + decimal(*printedTotal(analysis)) +
            (analysis.applicationMode ? " bytes of RAM" : " bytes of stack");
  }
  const std::string_view why = trouble(page);
  if (!why.empty()) title.append(": ").append(why);
  return title + " - Memtally";
}

void writeVerdict(HtmlPage& page) {
  writeHeading(page);
  writeEstimate(page);
  writeBudgetVerdict(page);
  writeTasksInDanger(page);
}

}  // namespace memtally
