// Fuzzes --fix on random modules and task starts.
//
// Input layout: the first byte chooses the run, and the rest is split at the
// line "=====" (the separator "\n=====\n") into the modules A.bas and B.bas
// of project P, whose map file sizes nothing; missing parts are empty. The
// modules' carriage returns are dropped and their line feeds written as the
// first byte says, so that where each line begins is known without the line
// reader.
//
// Choice byte, bit by bit:
//   0x03 line ends: 0 LF, 1 CR LF, 2 CR alone, 3 LF
//   0x04 a UTF-8 byte-order mark before each module
//   0x08 bound mode
//   0x30 margin: 0x10 "--stack-margin=3", 0x20 "--stack-margin=10%",
//        0x30 "--stack-margin=0"
//
// The run with --fix must end with status 0, or 1 with a message when the
// analysis itself fails. Each module it rewrote must be what the original is
// with the span of every safe advice of the analysis replaced, and nothing
// else: found here from the line ends the input was given. The project
// analysed again then has no safe advice left that would make an array
// larger, and every start whose array was advised is no longer too small.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/pipeline.h"
#include "base/console.h"
#include "base/fatal.h"
#include "base/file_system.h"
#include "driver/driver.h"
#include "fuzz_check.h"

namespace memtally::fuzz {
namespace {

constexpr std::string_view kSeparator = "\n=====\n";
constexpr char kMap[] =
    "RAM allocated: 0 bytes\n\nFORMAL PARAMETERS\n\nLOCAL VARIABLES\n\n"
    "CODE MEMORY\n";
constexpr std::string_view kMark = "\xEF\xBB\xBF";

std::tm fixedClock() {
  std::tm time{};
  time.tm_year = 70;
  time.tm_mday = 1;
  return time;
}

// One module as the run reads it, and where each of its lines begins.
struct Module {
  std::string text;
  std::vector<size_t> lineStarts;  // of line 1, 2, ...
};

Module makeModule(std::string_view source, uint8_t choice) {
  const std::string_view ends[] = {"\n", "\r\n", "\r", "\n"};
  const std::string_view end = ends[choice & 0x03];
  Module module;
  if ((choice & 0x04) != 0) module.text = kMark;
  module.lineStarts.push_back(module.text.size());
  for (const char c : source) {
    if (c == '\r') continue;
    if (c != '\n') {
      module.text.push_back(c);
      continue;
    }
    module.text.append(end);
    module.lineStarts.push_back(module.text.size());
  }
  return module;
}

std::vector<std::string> options(uint8_t choice) {
  std::vector<std::string> args;
  if ((choice & 0x08) != 0) args.push_back("--bound");
  const char* margins[] = {nullptr, "--stack-margin=3", "--stack-margin=10%",
                           "--stack-margin=0"};
  if (const char* margin = margins[(choice >> 4) & 0x03]) {
    args.push_back(margin);
  }
  return args;
}

std::optional<Analysis> analyze(MemoryFileSystem& files, uint8_t choice) {
  QuietProgress quiet;
  StackMargin margin;
  const std::vector<std::string> args = options(choice);
  for (const std::string& arg : args) {
    if (arg.rfind("--stack-margin=", 0) == 0) {
      margin = *parseStackMargin(arg.substr(15));
    }
  }
  try {
    return analyzeProject(files, quiet, fixedClock,
                          {"P", std::nullopt, 0, (choice & 0x08) != 0,
                           std::nullopt, margin});
  } catch (const FatalError&) {
    return std::nullopt;
  }
}

// The text of `module` with the span of every edit replaced, from its own
// line starts; checks that each span holds its old text on its line.
std::string expectedFix(const Module& module,
                        const std::map<size_t, const BoundEdit*>& edits) {
  std::string text;
  size_t copied = 0;
  for (const auto& [offset, edit] : edits) {
    FUZZ_CHECK(offset >= copied);
    FUZZ_CHECK(module.text.compare(offset, edit->old.size(), edit->old) == 0);
    text.append(module.text, copied, offset - copied);
    text += edit->replacement;
    copied = offset + edit->old.size();
  }
  return text + module.text.substr(copied);
}

// The safe edits of the analysis by module and by offset in its text.
std::map<uint32_t, std::map<size_t, const BoundEdit*>> safeEdits(
    const Analysis& analysis, const std::vector<Module>& modules) {
  std::map<uint32_t, std::map<size_t, const BoundEdit*>> edits;
  for (const StackAdvice& advice : analysis.stackAdvice) {
    if (advice.kind != AdviceKind::kGrow || !advice.safe) continue;
    FUZZ_CHECK(advice.edit && *advice.deltaBytes() > 0);
    const BoundEdit& edit = *advice.edit;
    FUZZ_CHECK(edit.module < modules.size());
    const Module& module = modules[edit.module];
    FUZZ_CHECK(edit.place.line >= 1 &&
               edit.place.line <= module.lineStarts.size());
    const size_t offset =
        module.lineStarts[edit.place.line - 1] + edit.place.column - 1;
    FUZZ_CHECK(edits[edit.module].emplace(offset, &edit).second);
  }
  return edits;
}

}  // namespace
}  // namespace memtally::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace memtally;
  using namespace memtally::fuzz;
  if (size == 0) return 0;
  const uint8_t choice = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t split = rest.find(kSeparator);
  const std::vector<Module> modules = {
      makeModule(rest.substr(0, split), choice),
      makeModule(split == std::string_view::npos
                     ? std::string_view()
                     : rest.substr(split + kSeparator.size()),
                 choice)};
  MemoryFileSystem files;
  files.add("P.bxp", "A.bas\nB.bas\n");
  files.add("A.bas", modules[0].text);
  files.add("B.bas", modules[1].text);
  files.add("P.mpp", kMap);
  const std::optional<Analysis> before = analyze(files, choice);
  std::vector<std::string> args = options(choice);
  args.insert(args.begin(), "--fix");
  args.push_back("P");
  StringConsole console;
  const int status = runMemtally(args, files, console, fixedClock);
  if (!before) {
    FUZZ_CHECK(status == 1);
    return 0;
  }
  FUZZ_CHECK(status == 0);
  const auto edits = safeEdits(*before, modules);
  const char* names[] = {"A.bas", "B.bas"};
  for (uint32_t m = 0; m < 2; ++m) {
    const auto found = edits.find(m);
    const std::string expected = found == edits.end()
                                     ? modules[m].text
                                     : expectedFix(modules[m], found->second);
    FUZZ_CHECK(files.text(names[m]) == expected);
  }
  const std::optional<Analysis> after = analyze(files, choice);
  FUZZ_CHECK(after.has_value());
  for (const StackAdvice& advice : after->stackAdvice) {
    FUZZ_CHECK(advice.kind != AdviceKind::kGrow || !advice.safe);
  }
  for (size_t i = 0; i < before->taskStacks.size(); ++i) {
    const StackAdvice* advice = before->taskStacks[i].advice;
    if (advice == nullptr || advice->kind != AdviceKind::kGrow ||
        !advice->safe) {
      continue;
    }
    FUZZ_CHECK(after->taskStacks[i].fit != StackFit::kTooSmall);
  }
  return 0;
}
