/*
 * Checks the RAM budget gate in two ways: by calling judgeBudget directly, and by running the
 * whole program over an in-memory project built with MemoryFileSystem. judgeBudget is called
 * either on a bare total or on a complete analysis. The small project from wholeProject has a
 * classic estimate of 40 bytes. Each case starts from that project and replaces or adds one file
 * before running. Cases assert the exit status, the reason lines on standard error, the verdict
 * and reason kinds, and the JSON verdict name, in classic mode and with --bound.
 */
#include "report/budget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/pipeline.h"
#include "base/file_system.h"
#include "support/memory_run.h"

namespace memtally {
namespace {

// The status is 0 only for a known, unwrapped total at most the budget. Equality passes (193
// against 193) and one byte over fails (193 against 192). The largest 32-bit total against a
// budget of 1 prints its full value.
TEST(BudgetTest, EstimateAboveTheBudgetAndUnknownEstimatesFail) {
  struct Case {
    // An empty optional stands for an estimate that could not be made; the message then names the
    // budget but no total.
    std::optional<uint32_t> total;
    uint32_t budget;
    int status;
    std::string message;
    // Set when the summed total passed 4294967295 and wrapped, which makes the gate refuse even
    // though the wrapped 10 is below the budget of 100.
    bool wrapped = false;
  };
  const Case cases[] = {
      {193, 194, 0, ""},
      {193, 193, 0, ""},
      {193, 192, 2,
       "Estimated RAM use of 193 bytes exceeds the budget of 192 bytes.\n"},
      {4294967295u, 1, 2,
       "Estimated RAM use of 4294967295 bytes exceeds the budget of 1 "
       "bytes.\n"},
      {0, 1, 0, ""},
      {std::nullopt, 400, 2,
       "Estimated RAM use unknown: the budget of 400 bytes cannot be "
       "checked.\n"},
      // A wrapped total fails the gate, however small it came out.
      {10, 100, 2,
       "Estimated RAM use of more than 4294967295 bytes against the budget "
       "of 100 bytes cannot be checked: the estimate exceeds 4294967295 "
       "bytes and wrapped around.\n",
       true},
  };
  for (const Case& c : cases) {
    // This overload takes the bare total, budget and wrap flag rather than an analysis.
    const BudgetVerdict verdict = judgeBudget(c.total, c.budget, c.wrapped);
    // The budget is streamed on failure to tell cases apart, since several share the total 193.
    EXPECT_EQ(verdict.status, c.status) << c.budget;
    std::string shown;
    // The lines are joined so a whole message, trailing newlines included, can be compared at
    // once; passing cases expect no lines at all.
    for (const Message& line : verdict.lines) shown += line.text;
    EXPECT_EQ(shown, c.message) << c.budget;
  }
}

}  // namespace
}  // namespace memtally

namespace memtally {
namespace {

// A project whose modules and map are read whole: Main in A.bas calls
// Helper in B.bas; the application needs 15 + 4 + 9 + 2 + 10 = 40 bytes.
constexpr char kWholeMap[] =
    "RAM allocated: 10\nFORMAL PARAMETERS\n 1 2 B.Helper.x\n"
    "LOCAL VARIABLES\n 1 4 A.Main.y\nCODE MEMORY\n";

MemoryFileSystem wholeProject() {
  MemoryFileSystem files;
  files.add("P.bxp", "A.bas\nB.bas\n");
  files.add("A.bas", "Sub Main()\n  Helper\nEnd Sub\n");
  files.add("B.bas", "Sub Helper()\nEnd Sub\n");
  files.add("P.mpp", kWholeMap);
  return files;
}

// Every input that was not read whole makes the gate refuse, with the
// reason at its place, in classic and in bound mode; without --budget the
// classic run does not change its status.
TEST(BudgetTest, InputsNotReadWholeAreReasonsTheGateRefuses) {
  // `file` is overwritten in the fresh project, or added beside it. `reason` is matched as a
  // substring, so other standard-error text around it does not matter.
  struct Case {
    const char* what;
    const char* file;  // the file to replace, or add
    std::string text;
    std::string reason;  // the reason's line on standard error
  };
  // Reasons carry file:line:column where the fault can be placed, and only the file name when it
  // cannot, as for a map without its RAM line. In the 32-bit cases, 4294967298 reads as 4294967298
  // - 4294967296 = 2, and 4294967295 + 3 wraps to 2 the same way.
  const Case cases[] = {
      {"a module that cannot be opened", "P.bxp", "A.bas\nB.bas\nGone.bas\n",
       "P.bxp:3:1: The estimate cannot be checked: the module \"Gone.bas\" "
       "could not be opened; its routines and calls are not counted.\n"},
      {"a map without its RAM line", "P.mpp",
       "FORMAL PARAMETERS\nLOCAL VARIABLES\nCODE MEMORY\n",
       "P.mpp: The estimate cannot be checked: the map has no RAM allocated: "
       "line; no sizes were read.\n"},
      {"a map without sections", "P.mpp", "RAM allocated: 10\n",
       "P.mpp:1:1: The estimate cannot be checked: the map ends before FORMAL "
       "PARAMETERS; no sizes were read.\n"},
      {"a map that ends among the parameters", "P.mpp",
       "RAM allocated: 10\nFORMAL PARAMETERS\n 1 2 B.Helper.x\n",
       "P.mpp:3:1: The estimate cannot be checked: the map ends before LOCAL "
       "VARIABLES; no local variable sizes were read, and the parameter "
       "sizes of B.Helper are not stored.\n"},
      {"a line cut at its limit", "B.bas",
       "Sub Helper()\n' " + std::string(600, 'c') + "\nEnd Sub\n",
       "B.bas:2:1: The estimate cannot be checked: line longer than 511 "
       "characters; it is read as more than one line.\n"},
      {"a 0x1A with text after it", "B.bas",
       "Sub Helper()\nEnd Sub\n\x1aSub Lost()\nEnd Sub\n",
       "B.bas:3:1: The estimate cannot be checked: byte 0x1A ends the text "
       "here; the rest of the file is not read.\n"},
      {"UTF-16 text", "B.bas", std::string("\xff\xfeS\0u\0b\0", 8),
       "B.bas:1:1: The estimate cannot be checked: the file looks like "
       "UTF-16 text, which is not read; save it as ANSI or UTF-8.\n"},
      {"a NUL inside a line", "B.bas",
       std::string("Sub Helper()\n  x\0 Lost\nEnd Sub\n", 30),
       "B.bas:2:4: The estimate cannot be checked: a NUL byte ends this line "
       "here; the rest of it is not read.\n"},
      {"a map number beyond 32 bits", "P.mpp",
       "RAM allocated: 10\nFORMAL PARAMETERS\n 1 4294967298 B.Helper.x\n"
       "LOCAL VARIABLES\nCODE MEMORY\n",
       "P.mpp:3:4: The estimate cannot be checked: the number 4294967298 "
       "exceeds 4294967295 and is read as 2.\n"},
      {"map sizes that add up beyond 32 bits", "P.mpp",
       "RAM allocated: 10\nFORMAL PARAMETERS\n 1 4294967295 B.Helper.x\n"
       " 1 3 B.Helper.y\nLOCAL VARIABLES\nCODE MEMORY\n",
       "P.mpp:3:15: The estimate cannot be checked: the sizes of B.Helper add "
       "up to more than 4294967295 bytes and wrap around to 2.\n"},
      {"split map records", "P.mpp",
       "RAM allocated: 10\nFORMAL PARAMETERS\n 1 2 B.Helper.x\n 1 2 A.Main.x\n"
       " 1 2 B.Helper.y\nLOCAL VARIABLES\nCODE MEMORY\n",
       "P.mpp:5:6: The estimate cannot be checked: the records of B.Helper "
       "are split; this stretch replaces the one before.\n"},
  };
  for (const Case& c : cases) {
    // Each case runs in classic and bound mode with a budget of 100000, far above the 40-byte
    // estimate, so the refusal can only come from the input that was not read whole.
    for (const bool bound : {false, true}) {
      MemoryFileSystem files = wholeProject();
      files.add(c.file, c.text);
      std::vector<std::string> args = {"--budget=100000", "P"};
      // Mode flags go before the project name, which stays the last argument.
      if (bound) args.insert(args.begin(), "--bound");
      const testing::MemoryRun run = testing::runInMemory(args, files);
      EXPECT_EQ(run.status, kOverBudgetStatus) << c.what << bound;
      // Every refusal shares this fragment of the summary, besides its own placed reason.
      EXPECT_NE(run.err.find("bytes cannot be checked: "), std::string::npos)
          << c.what << bound << "\n"
          << run.err;
      EXPECT_NE(run.err.find(c.reason), std::string::npos)
          << c.what << bound << "\n"
          << run.err;
    }
    // A fresh project is needed again because the loop above added the case's file to its own
    // copy.
    MemoryFileSystem files = wholeProject();
    files.add(c.file, c.text);
    // Without --budget the damaged project still exits 0, so these reasons only block the gate and
    // never fail an ordinary run.
    EXPECT_EQ(testing::runInMemory({"P"}, files).status, 0) << c.what;
  }
  // Read whole, the same project passes.
  MemoryFileSystem files = wholeProject();
  // A budget exactly equal to the 40-byte estimate passes with nothing on standard error in either
  // mode, confirming the total worked out above kLWholeMap's comment.
  for (const bool bound : {false, true}) {
    std::vector<std::string> args = {"--budget=40", "P"};
    if (bound) args.insert(args.begin(), "--bound");
    const testing::MemoryRun run = testing::runInMemory(args, files);
    EXPECT_EQ(run.status, 0) << bound << run.err;
    EXPECT_EQ(run.err, "") << bound;
  }
}

}  // namespace
}  // namespace memtally

namespace memtally {
namespace {

// With src/Robot.bas listed, the map's Robot.Main is not the source's
// src/Robot.Main: the classic estimate takes the map's, which calls nothing;
// bound mode takes the defined one and says so; the gate refuses both.
TEST(BudgetTest, TopRoutineOnlyTheMapNamesIsAReason) {
  // The module sits under a directory, so the source defines src/Robot.Main while the map's only
  // record is for Robot.Main.
  MemoryFileSystem files;
  files.add("P.bxp", "src/Robot.bas\n");
  files.add("src/Robot.bas",
            "Sub Main()\n  Helper\nEnd Sub\nSub Helper()\nEnd Sub\n");
  files.add("P.mpp",
            "RAM allocated: 10\nFORMAL PARAMETERS\nLOCAL VARIABLES\n"
            " 1 4 Robot.Main.y\nCODE MEMORY\n");
  // The leading newline makes the match require the reason to start its own line; column 5 is
  // where Main begins after "Sub ".
  const std::string reason =
      "\nsrc/Robot.bas:1:5: The estimate cannot be checked: the top routine "
      "Robot.Main is named only by the map file; src/Robot.bas defines "
      "Main.\n";
  const testing::MemoryRun classic =
      testing::runInMemory({"--budget=1000", "P"}, files);
  // The classic total follows the map's Robot.Main, which calls nothing, so Helper's bytes are
  // missing from it.
  EXPECT_NE(classic.out.find("Total:   29\n"), std::string::npos)
      << classic.out;
  EXPECT_EQ(classic.status, kOverBudgetStatus);
  EXPECT_NE(classic.err.find(reason), std::string::npos) << classic.err;
  // Without --budget the name mismatch leaves standard error empty in classic mode.
  EXPECT_EQ(testing::runInMemory({"P"}, files).err, "");

  // Bound mode's 34 is the classic 29 plus Helper's 9, minus the 4 bytes of y that the map gives
  // only to Robot.Main.
  const testing::MemoryRun bound =
      testing::runInMemory({"--bound", "--check", "--budget=1000", "P"}, files);
  // src/Robot.Main: 15 + Helper's 9; the map gives it no sizes.
  EXPECT_NE(bound.out.find("Total:   34\n"), std::string::npos) << bound.out;
  EXPECT_EQ(bound.status, kOverBudgetStatus);
  EXPECT_NE(bound.err.find("src/Robot.bas:1:5: warning: the map file names "
                           "Robot.Main, which no module defines; bound mode "
                           "takes src/Robot.Main as the top routine\n"),
            std::string::npos)
      << bound.err;
  // Both modes give the same reason, so bound mode choosing a top routine does not let the gate
  // pass.
  EXPECT_NE(bound.err.find(reason), std::string::npos) << bound.err;
}

}  // namespace
}  // namespace memtally

namespace memtally {
namespace {

// The verdict names what it is and lists every reason; `exceeded` is true
// only for a proven estimate over the budget.
TEST(BudgetTest, VerdictSaysWhichItIsWithEveryReason) {
  struct Case {
    const char* what;
    std::vector<std::string> args;  // before the project name
    std::string a;                  // A.bas
    std::string projectFile;
    // `exceeded` is true only when a total is proven over the budget; a task stack that is too
    // small yields kExceeds with `exceeded` false.
    Verdict verdict;
    bool exceeded;
    // Reason kinds are compared in order, with budget-exceeded before task-stack-too-small when
    // both occur.
    std::vector<std::string> kinds;
  };
  // In `fits` the task stack S has 20 bytes and in `small` it has 10; the cases expect only the
  // second to be too small for T. `unsized` calls Delay, for which the bound-mode cases expect a
  // lower bound.
  const std::string fits =
      "Dim S(1 To 20) As Byte\nSub Main()\n  CallTask \"T\", S\n  Helper\n"
      "End Sub\nSub T()\nEnd Sub\n";
  const std::string small =
      "Dim S(1 To 10) As Byte\nSub Main()\n  CallTask \"T\", S\n  Helper\n"
      "End Sub\nSub T()\nEnd Sub\n";
  const std::string unsized = "Sub Main()\n  Helper\n  Delay 1\nEnd Sub\n";
  // A lower bound already over the budget proves an excess (kExceeds), while one under it cannot
  // be checked. A missing module hides any excess even at budget 1, yet a too-small task stack
  // still makes the verdict kExceeds.
  const Case cases[] = {
      {"fits",
       {"--budget=40"},
       fits,
       "A.bas\nB.bas\n",
       Verdict::kFits,
       false,
       {}},
      {"the estimate over",
       {"--budget=39"},
       fits,
       "A.bas\nB.bas\n",
       Verdict::kExceeds,
       true,
       {"budget-exceeded"}},
      {"a task too small",
       {"--budget=40"},
       small,
       "A.bas\nB.bas\n",
       Verdict::kExceeds,
       false,
       {"task-stack-too-small"}},
      {"both",
       {"--budget=39"},
       small,
       "A.bas\nB.bas\n",
       Verdict::kExceeds,
       true,
       {"budget-exceeded", "task-stack-too-small"}},
      {"a lower bound",
       {"--bound", "--budget=400"},
       unsized,
       "A.bas\nB.bas\n",
       Verdict::kCannotCheck,
       false,
       {"lower-bound"}},
      {"a lower bound over",
       {"--bound", "--budget=39"},
       unsized,
       "A.bas\nB.bas\n",
       Verdict::kExceeds,
       true,
       {"budget-exceeded"}},
      {"a module missing and a task too small",
       {"--budget=400"},
       small,
       "A.bas\nB.bas\nGone.bas\n",
       Verdict::kExceeds,
       false,
       {"module-missing", "task-stack-too-small"}},
      {"a module missing over the budget",
       {"--budget=1"},
       fits,
       "A.bas\nB.bas\nGone.bas\n",
       Verdict::kCannotCheck,
       false,
       {"module-missing"}},
      {"no estimate",
       {"-t", "None", "--budget=400"},
       fits,
       "A.bas\nB.bas\n",
       Verdict::kCannotCheck,
       false,
       {"no-estimate"}},
  };
  for (const Case& c : cases) {
    MemoryFileSystem files = wholeProject();
    files.add("A.bas", c.a);
    files.add("P.bxp", c.projectFile);
    QuietProgress quiet;
    // The analysis options are rebuilt from the case's arguments by position: --bound must come
    // first, and -t takes the next element as the target.
    const bool bound = c.args.front() == "--bound";
    const std::optional<std::string> target =
        c.args.front() == "-t" ? std::optional<std::string>(c.args[1])
                               : std::nullopt;
    // Every case must produce an analysis, since it is dereferenced below without a check.
    const std::optional<Analysis> analysis = analyzeProject(
        files, quiet, testing::fixedTime, {"P", target, 0, bound, {}, {}});
    // The budget is the text after the nine characters of "--budget=" in the last argument, so
    // --budget=39 gives 39.
    const uint32_t budget =
        static_cast<uint32_t>(std::stoul(c.args.back().substr(9)));
    const BudgetVerdict verdict = judgeBudget(&*analysis, budget);
    EXPECT_EQ(verdict.verdict, c.verdict) << c.what;
    EXPECT_EQ(verdict.exceeded, c.exceeded) << c.what;
    // The status is 0 only for kFits and 2 for both other verdicts.
    EXPECT_EQ(verdict.status, c.verdict == Verdict::kFits ? 0 : 2) << c.what;
    std::vector<std::string> kinds;
    for (const GateReason& reason : verdict.reasons) {
      kinds.push_back(reason.kind);
    }
    EXPECT_EQ(kinds, c.kinds) << c.what;
    // Standard error shows every reason.
    std::vector<std::string> args = c.args;
    args.push_back("P");
    // The command-line run must agree with the direct verdict on status, and its JSON output must
    // name the same verdict.
    const testing::MemoryRun run = testing::runInMemory(args, files);
    EXPECT_EQ(run.status, verdict.status) << c.what;
    // The lambda builds a copy of the arguments with --json put in front.
    const std::string json = testing::runInMemory(
                                 [&] {
                                   std::vector<std::string> withJson = args;
                                   withJson.insert(withJson.begin(), "--json");
                                   return withJson;
                                 }(),
                                 files)
                                 .out;
    EXPECT_NE(json.find("\"verdict\": \"" +
                        std::string(verdictName(c.verdict)) + "\""),
              std::string::npos)
        << c.what;
  }
}

}  // namespace
}  // namespace memtally

namespace memtally {
namespace {

// A task started where a statement starts inside a line: the classic
// estimate keeps its rule (only a line that begins with calltask starts
// one), warns at the start and refuses the gate; bound mode starts the task
// there, with its need and its stack check.
TEST(BudgetTest, TaskStartsWhereverAStatementStarts) {
  struct Case {
    const char* what;
    std::string line;  // line 4 of A.bas, in Main's body
    // The column is 1-based; in "  x = 1: CallTask" the C is the tenth character, and in "Again:
    // CallTask" it is the eighth.
    uint32_t column;   // where calltask stands
  };
  const Case cases[] = {
      {"after Then", "  If GetPin(5) = 0 Then CallTask \"T\", S", 25},
      {"after Else", "  If x Then y = 1 Else CallTask \"T\", S", 24},
      {"after a label", "Again: CallTask \"T\", S", 8},
      {"after a colon", "  x = 1: CallTask \"T\", S", 10},
      {"after a colon, before Else",
       "  If x Then y = 1: CallTask \"T\", S Else Helper", 20},
  };
  for (const Case& c : cases) {
    MemoryFileSystem files = wholeProject();
    files.add("A.bas", "Dim S(1 To 10) As Byte, x, y\nSub Main()\n  Helper\n" +
                           c.line + "\nEnd Sub\nSub T()\n  Helper\nEnd Sub\n");
    const std::string place = "A.bas:4:" + std::to_string(c.column) + ": ";
    const testing::MemoryRun classic =
        testing::runInMemory({"--check", "--budget=1000", "P"}, files);
    // The gate refuses even with a budget of 1000, because the classic estimate does not see the
    // task.
    EXPECT_EQ(classic.status, kOverBudgetStatus) << c.what;
    EXPECT_NE(classic.err.find(place +
                               "warning: calltask does not begin its line, so "
                               "the classic estimate does not see the task it "
                               "starts (T) and does not check its stack; "
                               "--bound does\n"),
              std::string::npos)
        << c.what << "\n"
        << classic.err;
    EXPECT_NE(classic.err.find(place + "The estimate cannot be checked: "
                                       "calltask does not begin its line"),
              std::string::npos)
        << c.what << "\n"
        << classic.err;
    // Bound mode: T needs 9 + Helper's 11 + 6 = 26 bytes, more than S holds.
    files.add("P.mta", "stack GetPin 2\n");
    // The P.mta file added just above, with its stack line for GetPin, is present only for the
    // bound runs.
    const testing::MemoryRun bound = testing::runInMemory(
        {"--bound", "--tasks", "--budget=1000", "P"}, files);
    EXPECT_EQ(bound.status, kOverBudgetStatus) << c.what;
    // Bound mode prints exactly this one line: no warning about the placement, only the stack
    // check.
    EXPECT_EQ(bound.err, place +
                             "Task A.T needs 26 bytes of stack, but S holds 10 "
                             "bytes.\n")
        << c.what;
    // The task table row shows S holding 10 bytes against a need of 26, a margin of 10 - 26 = -16.
    EXPECT_NE(bound.out.find("A.T                                 S     "
                             "               A.bas:1                    10 "
                             "    26    -16  too small\n"),
              std::string::npos)
        << c.what << "\n"
        << bound.out;
    // The output never echoes the source text of the calltask statement.
    EXPECT_EQ(bound.out.find("CallTask"), std::string::npos) << c.what;
  }
}

}  // namespace
}  // namespace memtally
