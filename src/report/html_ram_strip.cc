/*
 * Draws the RAM as parts laid end to end on a bar scaled to the larger of the total and the
 * budget, then lists the same parts in a table. ramParts builds the parts (the static variables,
 * split by stack array when that fits, the top routine's stack, and what is free of the budget),
 * budgetMarks builds the budget line and any overage, drawStrip lays both out and appendMarks
 * labels them. Each Part's "from" is the expression over document members that its bytes equal,
 * carried onto every number. writeRamStrip draws only with a top routine and an unwrapped total.
 */
#include "report/html_ram_strip.h"

#include <algorithm>
#include <unordered_map>

#include "report/html_label.h"
#include "report/html_svg.h"
#include "report/html_writer.h"

namespace memtally {
namespace {

// Drawing units of the bar; each label row sits kRowHeight below the one before.
constexpr double kBarWidth = 1000;
constexpr double kBarHeight = 40;
constexpr double kRowHeight = 20;

// One part of the strip, or a mark on it (the budget, what is over it).
struct Part {
  Label label;
  int64_t bytes = 0;
  std::string from;  // the members of the document it equals
  const char* fill = kStaticFill;
  bool free = false;  // drawn as an outline only
};

// The module-level stack arrays of known size, each once, in the order of
// the first task start that uses it, with the tasks that use it.
std::vector<Part> stackArrays(const HtmlPage& page) {
  std::vector<Part> arrays;
  // Maps each array to the index of its part, so an array that several task starts use becomes one
  // part and later tasks only extend its label.
  std::unordered_map<const ArrayDeclaration*, size_t> seen;
  for (const TaskStack& stack : page.analysis.taskStacks) {
    // Skips starts with no array, an array declared inside a routine, or an array of unknown size.
    if (stack.array == nullptr || stack.array->routine != nullptr ||
        !stack.arrayBytes) {
      continue;
    }
    const auto [found, added] = seen.emplace(stack.array, arrays.size());
    if (added) {
      Part part;
      part.label.words("Stack array ").name(stack.array->name);
      part.label.words(" of task ");
      part.bytes = *stack.arrayBytes;
      // The pointer is that of the first start using the array, which is the one that created the
      // part.
      part.from =
          itemPointer("taskStarts", page.taskStartOf(stack), "arrayBytes");
      // Fills alternate between two colours in array order.
      part.fill = kArrayFills[arrays.size() % 2];
      arrays.push_back(std::move(part));
    } else {
      // Two starts sharing an array give "Stack array BUF of task A and B": the first adds "of
      // task " then A, the second " and " then B.
      arrays[found->second].label.words(" and ");
    }
    arrays[found->second].label.name(taskName(*stack.start));
  }
  return arrays;
}

// The static variables, split into the stack arrays and the rest when the
// arrays fit in them.
void addStatic(const HtmlPage& page, std::vector<Part>& parts) {
  std::vector<Part> arrays = stackArrays(page);
  int64_t rest = page.analysis.staticRam;
  Part other;
  other.from = "/estimate/staticBytes";
  for (const Part& array : arrays) {
    rest -= array.bytes;
    // Builds the expression the remainder equals, such as "/estimate/staticBytes -
    // /taskStarts/0/arrayBytes - /taskStarts/2/arrayBytes".
    other.from.append(" - ").append(array.from);
  }
  // With 500 static bytes and arrays of 200 and 100, the other part is 200; arrays of 400 and 200
  // would leave -100, so the bar falls back to one static part of 500.
  if (rest < 0) {  // the map's count cannot hold them: no split
    arrays.clear();
    rest = page.analysis.staticRam;
    other.from = "/estimate/staticBytes";
  }
  other.label.words(arrays.empty() ? "Static variables"
                                   : "Other static variables");
  other.bytes = rest;
  parts.push_back(std::move(other));
  for (Part& array : arrays) parts.push_back(std::move(array));
}

std::vector<Part> ramParts(const HtmlPage& page) {
  const Analysis& analysis = page.analysis;
  std::vector<Part> parts;
  // The static part is drawn only in application mode; otherwise the stack part is the whole
  // total.
  if (analysis.applicationMode) addStatic(page, parts);
  Part stack;
  stack.label.words("Stack of ").name(analysis.top->fullName);
  // With a total of 1200 and 500 static bytes, the stack part is 700.
  stack.bytes = int64_t{*printedTotal(analysis)} -
                (analysis.applicationMode ? analysis.staticRam : 0);
  stack.from = analysis.applicationMode
                   ? "/estimate/totalBytes - /estimate/staticBytes"
                   : "/estimate/totalBytes";
  stack.fill = kStackFill;
  parts.push_back(std::move(stack));
  const int64_t total = *printedTotal(analysis);
  // A free part only when the budget is strictly above the total: budget 2048 and total 1200 give
  // 848; a budget equal to the total gives neither a free part nor an overage.
  if (page.request.budget && *page.request.budget > total) {
    Part free;
    free.label.words("Free of the budget");
    free.bytes = *page.request.budget - total;
    free.from = "/budget/bytes - /estimate/totalBytes";
    free.fill = kFreeFill;
    free.free = true;
    parts.push_back(std::move(free));
  }
  return parts;
}

// The marks on the bar besides its parts: the budget, and what is over it.
std::vector<Part> budgetMarks(const HtmlPage& page) {
  std::vector<Part> marks;
  // drawStrip relies on this order: the budget at index 0, the overage, when there is one, at
  // index 1.
  if (!page.request.budget) return marks;
  Part budget;
  budget.label.words("Budget");
  budget.bytes = *page.request.budget;
  budget.from = "/budget/bytes";
  marks.push_back(std::move(budget));
  const int64_t total = *printedTotal(page.analysis);
  if (total > *page.request.budget) {
    Part over;
    over.label.words("Over the budget");
    over.bytes = total - *page.request.budget;
    over.from = "/estimate/totalBytes - /budget/bytes";
    marks.push_back(std::move(over));
  }
  return marks;
}

// A label below the bar, at the x it marks.
struct Mark {
  double x;
  const Part* part;
};

// Appends the labels, each on a row of its own with a line up to the x it
// marks: the rightmost first, so that no line crosses a label. Returns the
// width they need.
double appendMarks(std::string& out, std::vector<Mark> marks) {
  // Rows go top to bottom from the rightmost x leftwards; stable_sort keeps equal x in the order
  // they were added.
  std::stable_sort(marks.begin(), marks.end(),
                   [](const Mark& a, const Mark& b) { return a.x > b.x; });
  double width = kBarWidth;
  for (size_t row = 0; row < marks.size(); ++row) {
    const Mark& mark = marks[row];
    // Row r's text baseline is at 40 + 20(r+1); its line drops from the bar's bottom edge to 4
    // above that.
    const double y = kBarHeight + kRowHeight * static_cast<double>(row + 1);
    appendLine(out, mark.x, kBarHeight, mark.x, y - 4, "#000000");
    openText(out, mark.x + 4, y);
    mark.part->label.appendSvg(out);
    out.append(": ");
    appendSvgNumber(out, mark.part->bytes, mark.part->from);
    out.append(" bytes</text>\n");
    // The drawing widens past the bar when a label's estimated end lies beyond it, so the viewBox
    // holds the text.
    width =
        std::max(width, mark.x + 4 + textWidth(mark.part->label.size() + 20));
  }
  return width;
}

// The tooltip of a part.
std::string tooltip(const Part& part) {
  return part.label.plain() + ": " + std::to_string(part.bytes) + " bytes";
}

void drawStrip(HtmlPage& page, const std::vector<Part>& parts,
               const std::vector<Part>& marks) {
  const int64_t total = *printedTotal(page.analysis);
  // The largest of total, budget and 1 maps to the full 1000 width; the 1 keeps a zero total from
  // dividing by zero. Total 1200 with budget 2048 puts the budget line at x 1000 and the parts at
  // about 0.49 per byte.
  const double scale =
      kBarWidth / static_cast<double>(std::max<int64_t>(
                      {total, page.request.budget.value_or(0), int64_t{1}}));
  std::string body;
  std::vector<Mark> labels;
  double x = 0;
  for (const Part& part : parts) {
    const double width = static_cast<double>(part.bytes) * scale;
    // A part with no bytes gets no block and no label.
    if (part.bytes > 0) {
      appendRect(body, {x, 0, width, kBarHeight}, part.fill,
                 part.free ? "#555555" : "#ffffff", tooltip(part), part.free);
      labels.push_back({x + width / 2, &part});
    }
    x += width;
  }
  if (!marks.empty()) {
    // When over the budget, the scale is 1000 over the total, so the hatched overage runs from the
    // budget line to the bar's end.
    const double budgetX = static_cast<double>(marks[0].bytes) * scale;
    if (marks.size() > 1) {
      const double overWidth = static_cast<double>(marks[1].bytes) * scale;
      appendRect(body, {budgetX, 0, overWidth, kBarHeight}, "url(#ram-over)",
                 kOverStroke, tooltip(marks[1]));
      labels.push_back({budgetX + overWidth / 2, &marks[1]});
    }
    appendLine(body, budgetX, -8, budgetX, kBarHeight + 8, "#000000", true);
    labels.push_back({budgetX, &marks[0]});
  }
  const double width = appendMarks(body, labels);
  // One label row for each label, plus room below the last.
  const double height =
      kBarHeight + kRowHeight * static_cast<double>(labels.size()) + 18;
  openSvg(page.out, "ram-strip", {-2, -10, width + 4, height}, "100%",
          "Where the RAM goes",
          "Each part of the RAM as a block in proportion to its bytes, "
          "labelled below the bar; the table after it holds the same "
          "numbers.");
  // The hatching pattern is defined only when the overage block refers to it.
  if (marks.size() > 1) appendHatching(page.out, "ram-over");
  page.out.append(body);
  page.out.append("</svg>\n");
}

void appendRow(std::string& out, const Part& part) {
  out.append("<tr><th scope=\"row\">");
  part.label.appendHtml(out);
  out.append("</th><td class=\"n\">");
  appendNumber(out, part.bytes, part.from);
  out.append("</td></tr>\n");
}

void writeTable(HtmlPage& page, const std::vector<Part>& parts,
                const std::vector<Part>& marks) {
  std::string& out = page.out;
  out.append(
      "<table>\n<caption>The parts of the RAM</caption>\n<thead><tr><th "
      "scope=\"col\">Part</th><th scope=\"col\">Bytes</th></tr></thead>\n"
      "<tbody>\n");
  for (const Part& part : parts) appendRow(out, part);
  // The total row is made here rather than in ramParts, so it appears in the table but never as a
  // block of the bar.
  Part total;
  total.label.words("Total");
  total.bytes = *printedTotal(page.analysis);
  total.from = "/estimate/totalBytes";
  appendRow(out, total);
  for (const Part& mark : marks) appendRow(out, mark);
  out.append("</tbody>\n</table>\n");
}

}  // namespace

void writeRamStrip(HtmlPage& page) {
  // Both checks come before anything that reads the printed total.
  if (page.analysis.top == nullptr) {
    page.out.append(
        "<p>No estimate was made, so there is nothing to "
        "draw.</p>\n");
    return;
  }
  if (estimateWrapped(page.analysis)) {
    page.out.append(
        "<p>The total wrapped around, so its parts cannot be "
        "drawn to scale.</p>\n");
    return;
  }
  const std::vector<Part> parts = ramParts(page);
  const std::vector<Part> marks = budgetMarks(page);
  drawStrip(page, parts, marks);
  writeTable(page, parts, marks);
}

}  // namespace memtally
