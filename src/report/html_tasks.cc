#include "report/html_tasks.h"

#include <algorithm>

#include "base/format.h"
#include "report/html_task_columns.h"
#include "report/html_writer.h"

namespace memtally {
namespace {

constexpr char kTableHead[] =
    "<table>\n<caption>Every task start and its stack array</caption>\n"
    "<thead><tr><th scope=\"col\">Task</th><th scope=\"col\">Started at</th>"
    "<th scope=\"col\">Stack array</th><th scope=\"col\">Declared at</th>"
    "<th scope=\"col\">Holds</th><th scope=\"col\">Needs</th>"
    "<th scope=\"col\">Spare</th><th scope=\"col\">Use of the array</th>"
    "<th scope=\"col\">Verdict</th></tr></thead>\n<tbody>\n";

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

// A meter of what the task needs against what its array holds: full and in
// the bad region when the array is too small.
void appendMeter(std::string& out, const TaskStack& stack) {
  out.append("<td>");
  if (!stack.arrayBytes || !stack.neededBytes) {
    out.append("-</td>");
    return;
  }
  const uint32_t holds = *stack.arrayBytes;
  const uint32_t needs = *stack.neededBytes;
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
  out.append("\">needs ");
  appendNumber(out, needs, "neededBytes");
  out.append(" of ");
  appendNumber(out, holds, "arrayBytes");
  out.append("</meter></td>");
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
      appendNumber(out, -stack.spareBytes(), "neededBytes - arrayBytes");
      out.append(" bytes");
      break;
    case StackFit::kUnknown:
      out.append(
          "<strong class=\"bad\">cannot be checked</strong>: "
          "<span data-json=\"problem\">");
      appendHtmlText(out, stack.problem);
      out.append("</span>");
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
  appendBytesCell(out,
                  stack.fit != StackFit::kUnknown
                      ? std::optional<int64_t>(stack.spareBytes())
                      : std::nullopt,
                  "spareBytes");
  appendMeter(out, stack);
  appendVerdict(page, stack);
  out.append("</tr>\n");
}

}  // namespace

void writeSmallestSafeDeclaration(HtmlPage&, const TaskStack&) {}

void writeTaskStacks(HtmlPage& page) {
  if (page.analysis.taskStacks.empty()) {
    page.out.append("<p>No routine starts a task.</p>\n");
    return;
  }
  page.out.append(
      "<p>Every <code>CallTask</code> line hands its task a byte array as "
      "its stack, which must hold what the task needs: its deepest call "
      "chain and the bytes the task itself keeps.</p>\n");
  page.out.append(kTableHead);
  for (const TaskStack& stack : page.analysis.taskStacks) {
    appendStartRow(page, stack);
  }
  page.out.append("</tbody>\n</table>\n");
  writeTaskColumns(page);
}

}  // namespace memtally
