#include "report/html_tasks.h"

#include <algorithm>

#include "base/format.h"
#include "report/html_lower_bound.h"
#include "report/html_task_columns.h"
#include "report/html_writer.h"

namespace memtally {
namespace {

// Appends the stack margin as --tasks names it: "16 bytes", "10%".
void appendMargin(std::string& out, const StackMargin& margin) {
  const bool percent = margin.kind == StackMargin::Kind::kPercent;
  appendNumber(out, margin.value,
               percent ? "/stackMargin/percent" : "/stackMargin/bytes");
  out.append(percent ? "%" : margin.value == 1 ? " byte" : " bytes");
}

// The table's caption and heading; with a stack margin, as --tasks heads
// its table, and with a column of what each array must hold.
void appendTableHead(HtmlPage& page) {
  std::string& out = page.out;
  out.append("<table>\n<caption>Every task start and its stack array");
  const StackMargin& margin = page.analysis.stackMargin;
  if (margin.given()) {
    out.append(", each need with a stack margin of ");
    appendMargin(out, margin);
  }
  out.append(
      "</caption>\n<thead><tr><th scope=\"col\">Task</th><th "
      "scope=\"col\">Started at</th><th scope=\"col\">Stack array</th><th "
      "scope=\"col\">Declared at</th><th scope=\"col\">Holds</th><th "
      "scope=\"col\">Needs</th>");
  if (margin.given()) out.append("<th scope=\"col\">With the margin</th>");
  out.append(
      "<th scope=\"col\">Spare</th><th scope=\"col\">Use of the "
      "array</th><th scope=\"col\">Verdict</th></tr></thead>\n<tbody>\n");
}

// Appends a cell of bytes, "-" when unknown.
void appendBytesCell(std::string& out, std::optional<int64_t> bytes,
                     std::string_view member, bool atLeast = false) {
  out.append("<td class=\"n\">");
  if (bytes) {
    if (atLeast) out.append("at least ");
    appendNumber(out, *bytes, member);
  } else {
    out.push_back('-');
  }
  out.append("</td>");
}

// A meter of what the array must hold (the task's need, with the stack
// margin when one is given) against what it holds: full and in the bad
// region when the array is too small.
void appendMeter(HtmlPage& page, const TaskStack& stack) {
  std::string& out = page.out;
  out.append("<td>");
  if (!stack.arrayBytes || !stack.requiredBytes) {
    out.append("-</td>");
    return;
  }
  const uint32_t holds = *stack.arrayBytes;
  const uint32_t needs = *stack.requiredBytes;
  out.append("<meter min=\"0\" max=\"");
  appendUnsigned(out, std::max<uint32_t>({holds, needs, 1}));
  out.append("\" low=\"");
  appendUnsigned(out, holds);
  out.append("\" high=\"");
  appendUnsigned(out, holds);
  out.append("\" optimum=\"0\" value=\"");
  appendUnsigned(out, needs);
  out.append("\" aria-label=\"");
  appendHtmlText(out, "Stack use of task " + taskName(*stack.start));
  out.append(page.analysis.stackMargin.given() ? "\">must have " : "\">needs ");
  appendNumber(out, needs, page.requiredMember());
  out.append(" of ");
  appendNumber(out, holds, "arrayBytes");
  out.append("</meter></td>");
}

// Appends where the declaration to change stands, as the document's fix
// names it: "FILE:LINE:COLUMN" at the bound to rewrite, "FILE:LINE" at the
// array's declaration when the line cannot be written.
void appendFixPlace(HtmlPage& page, const StackAdvice& advice) {
  std::string& out = page.out;
  const BoundEdit* edit = advice.edit ? &*advice.edit : nullptr;
  const uint32_t module = edit ? edit->module : advice.array->module;
  out.append("<code><span data-json=\"fix/file\">");
  appendHtmlText(out, page.analysis.modules[module].file);
  out.append("</span>:");
  appendNumber(out, edit ? edit->place.line : advice.array->place.line,
               "fix/line");
  if (edit) {
    out.push_back(':');
    appendNumber(out, edit->place.column, "fix/column");
  }
  out.append("</code>");
}

// Appends what the advice on a task's array adds to its verdict, as
// --tasks says it: the larger need of another task on the same array, and
// a need that is only a lower bound.
void appendNeedNotes(HtmlPage& page, const StackAdvice& advice,
                     const TaskStack& stack) {
  if (stack.requiredBytes && advice.requiredBytes > *stack.requiredBytes) {
    page.out.append(", for the larger need of ");
    appendTaskName(page.out, *advice.largest);
  }
  if (advice.atLeast) page.out.append("; that need is only a lower bound");
}

// The declaration that makes a too small array, or one of no known size,
// hold what its tasks must have; or what it must hold and why the line
// cannot be written.
void appendGrowAdvice(HtmlPage& page, const StackAdvice& advice,
                      const TaskStack& stack) {
  std::string& out = page.out;
  if (advice.safe) {
    out.append(
        "<p>Smallest safe declaration: <code data-json=\"fix/"
        "declaration\">");
    appendHtmlText(out, advice.declaration);
    out.append("</code> (");
    appendFixPlace(page, advice);
    out.append(", ");
  } else {
    out.append("<p>Declaration to change by hand: <code>");
    appendHtmlText(out, advice.array->name);
    out.append("</code> must hold ");
    appendNumber(out, advice.requiredBytes, "fix/requiredBytes");
    out.append(" bytes (");
    appendFixPlace(page, advice);
    if (advice.holdsBytes) out.append(", ");
  }
  if (const std::optional<int64_t> delta = advice.deltaBytes()) {
    appendNumber(out, *delta, "fix/deltaBytes");
    out.append(" bytes more");
  }
  appendNeedNotes(page, advice, stack);
  out.append(")");
  if (!advice.safe) {
    out.append(": <span data-json=\"fix/reason\">");
    appendHtmlText(out, advice.reason);
    out.append("</span>");
  }
  out.append(".</p>");
}

// How much smaller an array could be that is larger than every need of
// its tasks, and why memtally does not make it so.
void appendShrinkAdvice(HtmlPage& page, const StackAdvice& advice) {
  std::string& out = page.out;
  if (!advice.declaration.empty()) {
    out.append("<p>Could be declared <code data-json=\"fix/declaration\">");
    appendHtmlText(out, advice.declaration);
    out.append("</code> (");
  } else {
    out.append("<p>Could hold ");
    appendNumber(out, advice.requiredBytes, "fix/requiredBytes");
    out.append(" bytes (");
  }
  appendNumber(out, *advice.deltaBytes(), "fix/deltaBytes");
  out.append(" bytes); <span data-json=\"fix/reason\">");
  appendHtmlText(out, advice.reason);
  out.append("</span>.</p>");
}

// The verdict on an array that cannot be checked. Of a need that is only
// a lower bound, as --tasks says it: "unchecked: needs at least 38; 7
// routines without a size below it (Delay, Len, Asc and 4 more)", then the
// problem unless that is all of it (the array's size and what it must hold
// are known). Else the problem.
void appendUnchecked(HtmlPage& page, const TaskStack& stack) {
  std::string& out = page.out;
  out.append("<strong class=\"bad\">");
  if (stack.needAtLeast && stack.neededBytes) {
    out.append("unchecked</strong>: needs at least ");
    appendNumber(out, *stack.neededBytes, "neededBytes");
    if (stack.leftOut != nullptr && !stack.leftOut->empty()) {
      out.append("; ");
      appendLeftOutBelow(page, *stack.leftOut, "leftOut");
    }
    if (stack.arrayBytes && stack.requiredBytes) return;
    out.append("; ");
  } else {
    out.append("cannot be checked</strong>: ");
  }
  out.append("<span data-json=\"problem\">");
  appendHtmlText(out, stack.problem);
  out.append("</span>");
}

void appendVerdict(HtmlPage& page, const TaskStack& stack) {
  std::string& out = page.out;
  out.append("<td>");
  switch (stack.fit) {
    case StackFit::kFits:
      out.append(
          "<strong class=\"good\"><data value=\"true\" "
          "data-json=\"fits\">fits</data></strong>, ");
      appendNumber(out, stack.spareBytes(), "spareBytes");
      out.append(" bytes to spare");
      break;
    case StackFit::kTooSmall:
      out.append(
          "<strong class=\"bad\"><data value=\"false\" "
          "data-json=\"fits\">too small</data></strong> by ");
      appendNumber(out, -stack.spareBytes(),
                   std::string(page.requiredMember()) + " - arrayBytes");
      out.append(" bytes");
      break;
    case StackFit::kUnknown:
      appendUnchecked(page, stack);
      break;
  }
  writeSmallestSafeDeclaration(page, stack);
  out.append("</td>");
}

void appendStartRow(HtmlPage& page, const TaskStack& stack) {
  const Analysis& analysis = page.analysis;
  std::string& out = page.out;
  const TaskStart& start = *stack.start;
  const uint32_t position = page.taskStartOf(stack);
  out.append("<tr id=\"task-");
  appendUnsigned(out, position + 1);
  out.append("\" data-json=\"");
  out.append(itemPointer("taskStarts", position))
      .append("\"><th scope=\"row\">");
  appendTaskName(out, start);
  out.append("</th><td>");
  appendModulePlace(out, analysis, start.module, start.place.line, "line");
  out.append("</td><td>");
  if (start.stackArgument) {
    out.append("<code>");
    appendHtmlText(out, *start.stackArgument);
    out.append("</code>");
  } else {
    out.push_back('-');
  }
  out.append("</td><td>");
  if (stack.array != nullptr) {
    appendModulePlace(out, analysis, stack.array->module,
                      stack.array->place.line, "declaredAt/line");
  } else {
    out.push_back('-');
  }
  out.append("</td>");
  appendBytesCell(out, stack.arrayBytes, "arrayBytes");
  appendBytesCell(out, stack.neededBytes, "neededBytes", stack.needAtLeast);
  if (analysis.stackMargin.given()) {
    appendBytesCell(out, stack.requiredBytes, "requiredBytes",
                    stack.needAtLeast);
  }
  appendBytesCell(out,
                  stack.fit != StackFit::kUnknown
                      ? std::optional<int64_t>(stack.spareBytes())
                      : std::nullopt,
                  "spareBytes");
  appendMeter(page, stack);
  appendVerdict(page, stack);
  out.append("</tr>\n");
}

}  // namespace

void writeSmallestSafeDeclaration(HtmlPage& page, const TaskStack& stack) {
  const StackAdvice* advice = stack.advice;
  if (advice == nullptr) return;
  if (advice->kind == AdviceKind::kGrow &&
      (stack.fit == StackFit::kTooSmall || !stack.arrayBytes)) {
    appendGrowAdvice(page, *advice, stack);
  } else if (advice->kind == AdviceKind::kShrink) {
    appendShrinkAdvice(page, *advice);
  }
}

void writeTaskStacks(HtmlPage& page) {
  if (page.analysis.taskStacks.empty()) {
    page.out.append("<p>No routine starts a task.</p>\n");
    return;
  }
  page.out.append(
      "<p>Every <code>CallTask</code> line hands its task a byte array as "
      "its stack, which must hold what the task needs: its deepest call "
      "chain and the bytes the task itself keeps.</p>\n");
  appendTableHead(page);
  for (const TaskStack& stack : page.analysis.taskStacks) {
    appendStartRow(page, stack);
  }
  page.out.append("</tbody>\n</table>\n");
  writeTaskColumns(page);
}

}  // namespace memtally
