#include "report/task_listing.h"

#include <string>

#include "base/format.h"

namespace memtally {
namespace {

constexpr size_t kTaskWidth = 35;
constexpr size_t kArrayWidth = 20;
constexpr size_t kPlaceWidth = 22;

// Appends `text` in `width` columns and a blank, or whole and a blank when
// it is longer: names are never cut.
void appendName(std::string& out, std::string_view text, size_t width) {
  out.append(text);
  if (text.size() < width) appendBlanks(out, width - text.size());
  out.push_back(' ');
}

// Appends a byte count right-aligned in `width` columns, "-" when it is
// not known.
void appendBytes(std::string& out, std::optional<int64_t> bytes,
                 size_t width = 6) {
  std::string number = "-";
  if (bytes) {
    number.clear();
    if (*bytes < 0) number.push_back('-');
    appendUnsigned(number,
                   static_cast<uint64_t>(*bytes < 0 ? -*bytes : *bytes));
  }
  if (number.size() < width) appendBlanks(out, width - number.size());
  out.append(number);
}

std::optional<int64_t> known(std::optional<uint32_t> bytes) {
  return bytes ? std::optional<int64_t>(*bytes) : std::nullopt;
}

std::string declaredAt(const Analysis& analysis, const TaskStack& stack) {
  if (stack.array == nullptr) return "-";
  return placeText(analysis.modules, stack.array->module, stack.array->place);
}

std::string row(const Analysis& analysis, const TaskStack& stack) {
  std::string out;
  appendName(out, taskName(*stack.start), kTaskWidth);
  const TaskStart& start = *stack.start;
  appendName(out, start.stackArgument ? *start.stackArgument : "-",
             kArrayWidth);
  appendName(out, declaredAt(analysis, stack), kPlaceWidth);
  appendBytes(out, known(stack.arrayBytes));
  out.push_back(' ');
  appendBytes(out, known(stack.neededBytes));
  out.push_back(' ');
  if (analysis.stackMargin.given()) {
    appendBytes(out, known(stack.requiredBytes), 7);
    out.push_back(' ');
  }
  appendBytes(out, stack.fit != StackFit::kUnknown
                       ? std::optional<int64_t>(stack.spareBytes())
                       : std::nullopt);
  if (stack.fit == StackFit::kTooSmall) out.append("  too small");
  if (stack.fit == StackFit::kUnknown) out.append("  unchecked");
  // Bound mode: a need that is only a lower bound leaves the fit unknown.
  if (stack.fit == StackFit::kUnknown && stack.needAtLeast &&
      stack.neededBytes) {
    out.append(": needs at least ");
    appendUnsigned(out, *stack.neededBytes);
    // What bound mode cannot see below the task.
    if (stack.leftOut != nullptr) {
      const std::string below = leftOutBelow(analysis.bound, *stack.leftOut);
      if (!below.empty()) out.append("; ").append(below);
    }
  }
  out.push_back('\n');
  return out;
}

// The line under the row of a start whose array is too small or of no
// known size: the declaration to write, or what the array must hold and
// why the line cannot be written.
std::string adviceLine(const Analysis& analysis, const StackAdvice& advice,
                       const TaskStack& stack) {
  std::string out;
  if (advice.safe) {
    out = "  Smallest safe declaration: " + advice.declaration + " (" +
          placeText(analysis.modules, advice.edit->module, advice.edit->place) +
          ", " + decimal(static_cast<uint64_t>(*advice.deltaBytes())) +
          " bytes more";
  } else {
    out =
        "  Declaration to change by hand: " + advice.array->name +
        " must hold " + decimal(advice.requiredBytes) + " bytes (" +
        placeText(analysis.modules, advice.array->module, advice.array->place);
    if (advice.holdsBytes) {
      out += ", " + decimal(advice.requiredBytes - *advice.holdsBytes) +
             " bytes more";
    }
  }
  if (stack.requiredBytes && advice.requiredBytes > *stack.requiredBytes) {
    out += ", for the larger need of " + taskName(*advice.largest);
  }
  if (advice.atLeast) out += "; that need is only a lower bound";
  out += ")";
  if (!advice.safe) out += ": " + advice.reason;
  return out + "\n";
}

// The lines after the table: how much smaller the arrays that are larger
// than their tasks need could be, and why others are not made smaller.
std::string summary(const Analysis& analysis) {
  uint64_t arrays = 0;
  uint64_t bytes = 0;
  std::string kept;
  for (const StackAdvice& advice : analysis.stackAdvice) {
    if (advice.kind == AdviceKind::kShrink) {
      ++arrays;
      bytes += static_cast<uint64_t>(-*advice.deltaBytes());
    }
    if (advice.kind == AdviceKind::kKeep) {
      kept += advice.array->name +
              " is not suggested smaller: " + advice.reason + ".\n";
    }
  }
  std::string out;
  if (arrays > 0) {
    out = counted(arrays, "array", "arrays") + " could be " +
          counted(bytes, "byte", "bytes") + " smaller.\n";
  }
  out += kept;
  return out.empty() ? out : "\n" + out;
}

}  // namespace

void printTaskStacks(Console& console, const Analysis& analysis) {
  if (analysis.taskStacks.empty()) return;
  if (analysis.stackMargin.given()) {
    console.out(
        "\n\nTask stacks, each need with a stack margin of " +
        describeMargin(analysis.stackMargin) +
        ":\n"
        "Task                                Stack array          Declared at  "
        "          Holds  Needs +Margin  Spare\n"
        "----------------------------------- -------------------- "
        "---------------------- ------ ------ ------- ------\n");
  } else {
    console.out(
        "\n\nTask stacks:\n"
        "Task                                Stack array          Declared at  "
        "          Holds  Needs  Spare\n"
        "----------------------------------- -------------------- "
        "---------------------- ------ ------ ------\n");
  }
  for (const TaskStack& stack : analysis.taskStacks) {
    console.out(row(analysis, stack));
    const StackAdvice* advice = stack.advice;
    if (advice != nullptr && advice->kind == AdviceKind::kGrow &&
        (stack.fit == StackFit::kTooSmall || !stack.arrayBytes)) {
      console.out(adviceLine(analysis, *advice, stack));
    }
  }
  console.out(summary(analysis));
}

}  // namespace memtally
