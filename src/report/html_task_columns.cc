#include "report/html_task_columns.h"

#include <algorithm>
#include <unordered_map>

#include "base/format.h"
#include "report/html_label.h"
#include "report/html_svg.h"
#include "report/html_writer.h"

namespace memtally {
namespace {

constexpr double kPlotHeight = 300;  // the largest column's height
constexpr double kLineHeight = 14;   // a block this tall holds its label
constexpr double kBarLeft = 124;
constexpr double kBarWidth = 60;
constexpr double kLabelLeft = kBarLeft + kBarWidth + 6;
constexpr double kColumnWidth = 420;

// A block of a column: one step of the chain, or several thin ones.
struct Block {
  Label label;
  int64_t bytes = 0;
  std::string from;
};

// A task, the starts that hand it an array, and its chain.
struct Column {
  const RoutineEntry* task;
  std::vector<const TaskStack*> starts;
  uint32_t chain;
};

std::string stepPointer(const HtmlPage& page, uint32_t chain, size_t step) {
  std::string pointer = itemPointer("chains", chain, "steps/");
  appendUnsigned(pointer, step);
  pointer.append(page.analysis.boundMode ? "/bytes" : "/frameBytes");
  return pointer;
}

// The blocks of a chain, from its first step up.
std::vector<Block> chainBlocks(const HtmlPage& page, uint32_t chain) {
  const PageChain& listed = page.chains[chain];
  std::vector<Block> blocks;
  for (size_t i = 0; i < listed.steps.size(); ++i) {
    const RoutineEntry& step = *listed.steps[i];
    const PageStep figures = readStep(page.analysis, step, i == 0);
    Block block;
    block.label.name(step.fullName);
    if (figures.kind == PageStepKind::kRecursion) {
      block.label.words(" (recursion)");
    }
    block.bytes = figures.bytes;
    block.from = stepPointer(page, chain, i);
    blocks.push_back(std::move(block));
  }
  if (listed.continuesAs != nullptr) {
    Block block;
    block.label.words("continues as ").name(listed.continuesAs->fullName);
    block.bytes = listed.continuesAs->totalBytes;
    block.from = page.routinePointer(*listed.continuesAs) + "/totalBytes";
    blocks.push_back(std::move(block));
  }
  if (listed.external) {
    Block block;
    const PageName& external = page.bound.externals[*listed.external];
    block.label.name(external.name);
    block.bytes = external.bytes.value_or(0);
    std::string pointer = itemPointer("chains", chain, "steps/");
    appendUnsigned(pointer, listed.steps.size());
    block.from = pointer + "/bytes";
    blocks.push_back(std::move(block));
  }
  return blocks;
}

// Joins runs of blocks too thin for a label into one block "A to B".
std::vector<Block> groupThin(std::vector<Block> blocks, double scale) {
  std::vector<Block> grouped;
  size_t i = 0;
  while (i < blocks.size()) {
    if (static_cast<double>(blocks[i].bytes) * scale >= kLineHeight) {
      grouped.push_back(std::move(blocks[i++]));
      continue;
    }
    const size_t first = i;
    Block group = std::move(blocks[i++]);
    while (i < blocks.size() &&
           static_cast<double>(group.bytes) * scale < kLineHeight &&
           static_cast<double>(blocks[i].bytes) * scale < kLineHeight) {
      group.bytes += blocks[i].bytes;
      group.from.append(" + ").append(blocks[i].from);
      ++i;
    }
    if (i - first > 1) group.label.words(" to ").append(blocks[i - 1].label);
    grouped.push_back(std::move(group));
  }
  return grouped;
}

// The bytes on top of the chain that the task keeps for itself: its need
// less its total.
Block taskBlock(const HtmlPage& page, const Column& column,
                const TaskStack& start) {
  Block block;
  block.label.words("kept by the task");
  block.bytes = int64_t{*start.neededBytes} - column.task->totalBytes;
  block.from =
      itemPointer("taskStarts", page.taskStartOf(start), "neededBytes") +
      " - " + itemPointer("chains", column.chain, "totalBytes");
  return block;
}

// What an array must hold, in words.
std::string_view mustHaveWords(const HtmlPage& page) {
  return page.analysis.stackMargin.given()
             ? "what the task needs with the stack margin"
             : "what the task needs";
}

// The bytes the stack margin adds on top of what the task needs; none
// without a margin, or when it adds nothing.
std::optional<Block> marginBlock(const HtmlPage& page, const TaskStack& start) {
  if (!page.analysis.stackMargin.given() || !start.requiredBytes ||
      *start.requiredBytes == *start.neededBytes) {
    return std::nullopt;
  }
  const uint32_t position = page.taskStartOf(start);
  Block block;
  block.label.words("stack margin");
  block.bytes = int64_t{*start.requiredBytes} - *start.neededBytes;
  block.from = itemPointer("taskStarts", position, "requiredBytes") + " - " +
               itemPointer("taskStarts", position, "neededBytes");
  return block;
}

// Draws the blocks from y = 0 upwards, each labelled to the right of the
// bar, a label pushed up (with a line to its block) where the one below
// takes its place. Returns the top of the blocks and of the labels.
std::pair<double, double> drawBlocks(std::string& out,
                                     const std::vector<Block>& blocks,
                                     double scale) {
  double top = 0;
  double labelY = kLineHeight * 2;
  for (size_t i = 0; i < blocks.size(); ++i) {
    const Block& block = blocks[i];
    const double height = static_cast<double>(block.bytes) * scale;
    top -= height;
    appendRect(
        out, {kBarLeft, top, kBarWidth, height}, kFrameFills[i % 2], "#ffffff",
        block.label.plain() + ": " + std::to_string(block.bytes) + " bytes");
    const double middle = top + height / 2;
    labelY = std::min(middle + 4, labelY - kLineHeight);
    if (labelY < middle - 2) {
      appendLine(out, kBarLeft + kBarWidth, middle, kLabelLeft - 2, labelY - 4,
                 "#000000");
    }
    openText(out, kLabelLeft, labelY);
    block.label.appendSvg(out);
    out.append(": ");
    appendSvgNumber(out, block.bytes, block.from);
    out.append("</text>\n");
  }
  return {top, labelY};
}

// The starts of the column that hand the task an array of known size, by
// the size, smallest first, each size once.
std::vector<const TaskStack*> arraysBySize(const Column& column) {
  std::vector<const TaskStack*> arrays;
  for (const TaskStack* start : column.starts) {
    if (start->arrayBytes && start->neededBytes) arrays.push_back(start);
  }
  std::stable_sort(arrays.begin(), arrays.end(),
                   [](const TaskStack* a, const TaskStack* b) {
                     return *a->arrayBytes < *b->arrayBytes;
                   });
  arrays.erase(std::unique(arrays.begin(), arrays.end(),
                           [](const TaskStack* a, const TaskStack* b) {
                             return *a->arrayBytes == *b->arrayBytes;
                           }),
               arrays.end());
  return arrays;
}

// Draws a line at the size of every array, labelled below it on the left.
// Returns the highest line.
double drawArrays(HtmlPage& page, std::string& out,
                  const std::vector<const TaskStack*>& arrays, double scale) {
  double highest = 0;
  for (const TaskStack* start : arrays) {
    const double y = -static_cast<double>(*start->arrayBytes) * scale;
    highest = std::min(highest, y);
    appendLine(out, kBarLeft - 70, y, kBarLeft + kBarWidth + 4, y, "#000000",
               true);
    openText(out, kBarLeft - 10, y + 13, true);
    out.append("<tspan class=\"name\">");
    appendHtmlText(out, start->array->name);
    out.append("</tspan></text>\n");
    openText(out, kBarLeft - 10, y + 27, true);
    out.append("holds ");
    appendSvgNumber(
        out, *start->arrayBytes,
        itemPointer("taskStarts", page.taskStartOf(*start), "arrayBytes"));
    out.append("</text>\n");
  }
  return highest;
}

// Hatches what the task needs above its smallest array, labelled on the
// left. Returns the label's y, or 0 when nothing is over.
double drawOver(HtmlPage& page, std::string& out, const TaskStack& smallest,
                double scale, std::string_view hatching) {
  // What the array must hold: the need, with the margin when one is given.
  const std::optional<uint32_t> must = smallest.requiredBytes;
  if (!must || *must <= *smallest.arrayBytes) return 0;
  const double line = -static_cast<double>(*smallest.arrayBytes) * scale;
  const double need = -static_cast<double>(*must) * scale;
  const int64_t over = int64_t{*must} - int64_t{*smallest.arrayBytes};
  appendRect(
      out, {kBarLeft, need, kBarWidth, line - need},
      "url(#" + std::string(hatching) + ")", kOverStroke,
      "Over " + smallest.array->name + ": " + std::to_string(over) + " bytes");
  const double y =
      line - need >= 2 * kLineHeight ? (need + line) / 2 + 4 : need - 6;
  openText(out, kBarLeft - 10, y, true);
  out.append("over by ");
  const uint32_t position = page.taskStartOf(smallest);
  appendSvgNumber(out, over,
                  itemPointer("taskStarts", position, page.requiredMember()) +
                      " - " +
                      itemPointer("taskStarts", position, "arrayBytes"));
  out.append(" bytes</text>\n");
  return y;
}

// Writes "needs N bytes" above the column's labels; returns its y.
double drawNeed(HtmlPage& page, std::string& out, const TaskStack& start,
                double top, double labelY) {
  const double y = std::min(labelY - kLineHeight, top - 4);
  openText(out, kLabelLeft, y);
  out.append(start.needAtLeast ? "needs at least " : "needs ");
  appendSvgNumber(
      out, *start.neededBytes,
      itemPointer("taskStarts", page.taskStartOf(start), "neededBytes"));
  out.append(" bytes</text>\n");
  return y;
}

void drawColumn(HtmlPage& page, const Column& column, double scale,
                size_t number) {
  const TaskStack& first = *column.starts.front();
  std::vector<Block> blocks = groupThin(chainBlocks(page, column.chain), scale);
  blocks.push_back(taskBlock(page, column, first));
  if (std::optional<Block> margin = marginBlock(page, first)) {
    blocks.push_back(std::move(*margin));
  }
  std::string body;
  const std::string id = "column-" + std::to_string(number);
  const auto [top, labelY] = drawBlocks(body, blocks, scale);
  const std::vector<const TaskStack*> arrays = arraysBySize(column);
  double highest = 0;
  double bottom = 8;
  if (!arrays.empty()) {
    const double lowest = static_cast<double>(*arrays.front()->arrayBytes);
    bottom = std::max(bottom, 31 - lowest * scale);
    highest = drawOver(page, body, *arrays.front(), scale, id + "-over");
  }
  highest = std::min(highest, drawArrays(page, body, arrays, scale));
  highest = std::min({highest, top, drawNeed(page, body, first, top, labelY)});
  page.out.append("<figure>\n");
  openSvg(page.out, id, {0, highest - 16, kColumnWidth, bottom - highest + 16},
          std::to_string(static_cast<int>(kColumnWidth)),
          "Stack of task " + std::string(column.task->fullName),
          "The frames of the task's deepest call chain stacked from the "
          "bottom, with a dashed line at the size of each stack array its "
          "starts hand it; " +
              std::string(mustHaveWords(page)) +
              " above the smallest array is hatched.");
  if (!arrays.empty()) appendHatching(page.out, id + "-over");
  page.out.append(body);
  page.out.append("</svg>\n<figcaption>Task ");
  appendRoutineLink(page.out, *column.task);
  page.out.append(
      ": its deepest call chain from the bottom up</figcaption>\n"
      "</figure>\n");
}

// The tasks with a known need, in the order of the analysis's tasks, each
// with its starts.
std::vector<Column> gatherColumns(const HtmlPage& page) {
  std::unordered_map<const RoutineEntry*, std::vector<const TaskStack*>> starts;
  for (const TaskStack& stack : page.analysis.taskStacks) {
    if (stack.start->task != nullptr && stack.neededBytes) {
      starts[stack.start->task].push_back(&stack);
    }
  }
  std::vector<Column> columns;
  for (const RoutineEntry* task : page.analysis.tasks) {
    const std::optional<uint32_t> chain = page.chainOf(*task);
    const auto found = starts.find(task);
    // A total that wrapped around cannot be drawn to scale.
    if (!chain || found == starts.end() || task->wrapReached) continue;
    columns.push_back({task, std::move(found->second), *chain});
  }
  return columns;
}

}  // namespace

void writeTaskColumns(HtmlPage& page) {
  const std::vector<Column> columns = gatherColumns(page);
  if (columns.empty()) return;
  uint32_t largest = 1;
  for (const Column& column : columns) {
    for (const TaskStack* start : column.starts) {
      largest = std::max({largest, *start->neededBytes,
                          start->requiredBytes.value_or(0),
                          start->arrayBytes.value_or(0)});
    }
  }
  const double scale = kPlotHeight / static_cast<double>(largest);
  page.out.append(
      "<p>Each task's deepest call chain, stacked from the bottom on one "
      "scale of bytes: a dashed line marks the size of the stack array, and ");
  page.out.append(mustHaveWords(page));
  page.out.append(" above it is hatched.</p>\n<div class=\"columns\">\n");
  for (size_t i = 0; i < columns.size(); ++i) {
    drawColumn(page, columns[i], scale, i + 1);
  }
  page.out.append("</div>\n");
}

}  // namespace memtally
