#include "driver/stack_fix.h"

#include <set>
#include <utility>
#include <vector>

#include "base/escape.h"
#include "base/format.h"
#include "base/text_edit.h"
#include "scan/lexer.h"

namespace memtally {

std::unique_ptr<LineReader> SnapshotFileSystem::open(const std::string& path) {
  const std::optional<std::string> text = readAll(path);
  if (!text) return nullptr;
  return std::make_unique<LineReader>(*text);
}

std::optional<std::string> SnapshotFileSystem::readAll(
    const std::string& path) {
  const auto kept = snapshots_.find(path);
  if (kept != snapshots_.end()) return kept->second;
  std::optional<std::string> text = files_.readAll(path);
  if (text) snapshots_.emplace(path, *text);
  return text;
}

const std::string* SnapshotFileSystem::snapshot(const std::string& path) const {
  const auto kept = snapshots_.find(path);
  return kept == snapshots_.end() ? nullptr : &kept->second;
}

namespace {

// The changes to one module's file. A project that lists a module twice
// declares each of its arrays twice: the same change counts once.
struct FileFix {
  std::vector<TextEdit> edits;
  std::set<std::string> lines;  // one per change, as the report prints them
  std::string text;             // the lines in the order of the advice
};

// The bound list of a one-dimensional array as written, up to the end of
// its upper bound ("1 To 40"), with that bound replaced by `upper`.
std::string boundList(const ArrayDeclaration& array, std::string_view upper) {
  const std::string& written = array.written;
  const size_t open = written.find('(');
  const size_t end = array.upperOffsets[0];
  std::string list(
      skipSpace(std::string_view(written).substr(open + 1, end - open - 1)));
  return list + std::string(upper);
}

// The report's line for one change.
std::string changeLine(const Analysis& analysis, const StackAdvice& advice) {
  const BoundEdit& edit = *advice.edit;
  std::string line =
      placeText(analysis.modules, edit.module, edit.place) + ": ";
  if (advice.atConstant) {
    line += advice.array->bounds[0].second + " (the bound of " +
            advice.array->name + "): " + edit.old + " -> " + edit.replacement;
  } else {
    line += advice.array->name + ": " + boundList(*advice.array, edit.old) +
            " -> " + boundList(*advice.array, edit.replacement);
  }
  return line + " (+" + decimal(static_cast<uint64_t>(*advice.deltaBytes())) +
         " bytes)\n";
}

// The report's line for an advice that --fix leaves to the user.
std::string manualLine(const Analysis& analysis, const StackAdvice& advice) {
  return placeText(analysis.modules, advice.array->module,
                   advice.array->place) +
         ": " + advice.array->name + ": not fixed, it must hold " +
         decimal(advice.requiredBytes) + " bytes: " + advice.reason + "\n";
}

// Writes the changes to one file; returns why not, empty when written.
std::string writeFix(SnapshotFileSystem& files, const std::string& path,
                     std::vector<TextEdit> edits) {
  const std::string* before = files.snapshot(path);
  if (before == nullptr) return "it was not read";
  const EditedText edited = applyTextEdits(*before, std::move(edits));
  if (!edited.problem.empty()) return edited.problem;
  return files.replace(path, *before, edited.text);
}

}  // namespace

FixOutcome fixTaskStacks(SnapshotFileSystem& files, const Analysis& analysis) {
  std::map<std::string, FileFix> fixes;
  std::string manual;
  std::set<std::string> manualLines;
  for (const StackAdvice& advice : analysis.stackAdvice) {
    if (advice.kind != AdviceKind::kGrow) continue;
    if (!advice.safe) {
      std::string line = manualLine(analysis, advice);
      if (manualLines.insert(line).second) manual += line;
      continue;
    }
    const BoundEdit& edit = *advice.edit;
    FileFix& fix = fixes[analysis.modules[edit.module].file];
    fix.edits.push_back(
        {edit.place.line, edit.place.column, edit.old, edit.replacement});
    std::string line = changeLine(analysis, advice);
    if (fix.lines.insert(line).second) fix.text += line;
  }
  FixOutcome outcome;
  std::string changed;
  for (auto& [path, fix] : fixes) {
    const std::string problem = writeFix(files, path, std::move(fix.edits));
    if (problem.empty()) {
      changed += escapedLines(fix.text);
    } else {
      outcome.refused += "Can't fix the module \"" + escapedText(path) +
                         "\": " + escapedText(problem) + ".\n";
    }
  }
  if (changed.empty() && manual.empty()) {
    // Files it could not write say so on standard error.
    if (outcome.refused.empty()) {
      outcome.report = "\nFixing task stacks: nothing to fix.\n";
    }
    return outcome;
  }
  outcome.report = "\nFixing task stacks:\n" + changed + escapedLines(manual);
  if (!changed.empty()) {
    outcome.report +=
        "Compile the project and run memtally again: the report above was "
        "made before these "
        "changes.\n";
  }
  return outcome;
}

}  // namespace memtally
