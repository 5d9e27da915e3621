// The advice on task stack arrays: the smallest declaration in its own
// form, the Const its bound names, what the array must hold where the line
// cannot be written, and arrays that could be smaller, by declaration form,
// by mode and by margin.
#include "analysis/stack_advice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/pipeline.h"
#include "support/memory_run.h"

namespace memtally {
namespace {

// A map file that sizes nothing, read to its end.
constexpr char kMap[] =
    "RAM allocated: 0 bytes\n\nFORMAL PARAMETERS\n\nLOCAL VARIABLES\n\n"
    "CODE MEMORY\n";

// A project of modules A.bas and B.bas whose Main starts Worker, which
// needs 9 + 6 = 15 bytes, on the array S.
MemoryFileSystem project(const std::string& declarations,
                         const std::string& b = "") {
  // Holds every file the analysis reads: the project list, both modules, and the map.
  MemoryFileSystem files;
  files.add("P.bxp", "A.bas\nB.bas\n");
  files.add("A.bas", declarations +
                         "Sub Main()\n  CallTask \"Worker\", S\nEnd Sub\n"
                         "Sub Worker()\nEnd Sub\n");
  // B.bas is added even when empty, so the project list always names two existing modules.
  files.add("B.bas", b);
  files.add("P.mpp", kMap);
  return files;
}

// Passes the project name P, the bound flag and the margin; the other option fields stay at the
// values written here.
std::optional<Analysis> analyze(MemoryFileSystem& files,
                                StackMargin margin = {}, bool bound = false) {
  QuietProgress quiet;
  // The analysis runs entirely over the in-memory files, so each test builds its own project.
  return analyzeProject(files, quiet, testing::fixedTime,
                        {"P", std::nullopt, 0, bound, std::nullopt, margin});
}

// The advice on S in a line: "safe DECLARATION @FILE:LINE:COLUMN-END
// OLD->NEW DELTA", or "manual REQUIRED: REASON".
std::string adviceOn(MemoryFileSystem files, StackMargin margin = {}) {
  // Each caller's project is expected to analyze without failing, because the result is
  // dereferenced at once.
  const std::optional<Analysis> analysis = analyze(files, margin);
  if (analysis->stackAdvice.empty()) return "none";
  // Only the first advice is rendered; these projects start tasks on one array, S.
  const StackAdvice& advice = analysis->stackAdvice.front();
  if (!advice.safe) {
    return "manual " + std::to_string(advice.requiredBytes) + ": " +
           advice.reason;
  }
  // Safe advice carries an edit, so the dereference is only reached past the manual branch.
  const BoundEdit& edit = *advice.edit;
  return "safe " + advice.declaration + " @" +
         analysis->modules[edit.module].file + ":" +
         std::to_string(edit.place.line) + ":" +
         std::to_string(edit.place.column) + "-" +
         std::to_string(edit.endColumn()) + " " + edit.old + "->" +
         edit.replacement + " +" + std::to_string(*advice.deltaBytes());
}

// Each case gives one declaration of S and the one-line advice expected; Worker needs 15 bytes.
// For example, Dim S(1 To 4) As Byte holds 4 bytes, so the upper bound becomes 15 for 15 elements,
// +11 bytes, and the edit spans columns 12 to 13 with the end not included. Integer needs 15 / 2
// rounded up = 8 elements: 16 - 4 = +12. Long needs 4 elements: 16 - 4 = +12.
TEST(StackAdviceTest, SmallestDeclarationKeepsTheDeclarationsForm) {
  struct Case {
    const char* what;
    std::string declarations;
    std::string advice;
  };
  const Case cases[] = {
      {"Dim, 1 To N", "Dim S(1 To 4) As Byte\n",
       "safe Dim S(1 To 15) As Byte @A.bas:1:12-13 4->15 +11"},
      {"Private, letter case as written", "private s(1 to 4) as byte\n",
       "safe private s(1 to 15) as byte @A.bas:1:16-17 4->15 +11"},
      {"Public, 0 To N", "Public S(0 To 3) As Byte\n",
       "safe Public S(0 To 14) As Byte @A.bas:1:15-16 3->14 +11"},
      {"(N) counts from 0", "Dim S(3) As Byte\n",
       "safe Dim S(14) As Byte @A.bas:1:7-8 3->14 +11"},
      {"(N) with Option Base 1", "Option Base 1\nDim S(4) As Byte\n",
       "safe Dim S(15) As Byte @A.bas:2:7-8 4->15 +11"},
      {"a negative lower bound", "Dim S(-2 To 1) As Byte\n",
       "safe Dim S(-2 To 12) As Byte @A.bas:1:13-14 1->12 +11"},
      {"Integer: N / 2 elements rounded up", "Dim S(1 To 2) As Integer\n",
       "safe Dim S(1 To 8) As Integer @A.bas:1:12-13 2->8 +12"},
      {"Long", "Dim S(1 To 1) As Long\n",
       "safe Dim S(1 To 4) As Long @A.bas:1:12-13 1->4 +12"},
      {"Boolean", "Dim S(1 To 4) As Boolean\n",
       "safe Dim S(1 To 15) As Boolean @A.bas:1:12-13 4->15 +11"},
      {"&H keeps its case", "Dim S(1 To &H4) As Byte\n",
       "safe Dim S(1 To &HF) As Byte @A.bas:1:12-15 &H4->&HF +11"},
      {"&h keeps its case", "Dim S(1 To &h4) As Byte\n",
       "safe Dim S(1 To &hf) As Byte @A.bas:1:12-15 &h4->&hf +11"},
      {"spacing, a comment and another array on the line",
       "  Dim T(9) As Byte,  S ( 1  To  4 )  As  Byte ' stack\n",
       "safe Dim S ( 1  To  15 )  As  Byte @A.bas:1:33-34 4->15 +11"},
      {"continued after the bound", "Dim S(1 To 4) _\n  As Byte\n",
       "safe Dim S(1 To 15) As Byte @A.bas:1:12-13 4->15 +11"},
      {"continued before the bound", "Dim S(1 To _\n 4) As Byte\n",
       "manual 15: its declaration is continued over lines before its "
       "bound"},
      // A NUL ends its line's text, line end included; the bound still
      // stands on the next line.
      {"continued before the bound after a NUL",
       std::string("Dim S(1 To _\0\0\n 4) As Byte\n", 27),
       "manual 15: its declaration is continued over lines before its "
       "bound"},
      {"two dimensions", "Dim S(1 To 2, 1 To 2) As Byte\n",
       "manual 15: it has 2 dimensions"},
      {"an expression bound", "Const N = 2\nDim S(1 To N + 2) As Byte\n",
       "manual 15: its upper bound N + 2 is an expression"},
      {"an element type of no known size", "Dim S(1 To 4) As String\n",
       "manual 15: its element type has no known size"},
  };
  // The description follows each failure, so a mismatch names the declaration form that broke.
  for (const Case& c : cases) {
    EXPECT_EQ(adviceOn(project(c.declarations)), c.advice) << c.what;
  }
}

// The bound is a Const, so the edit goes on the Const line if no other declaration uses it. In the
// Byte case, 250 To 253 is 4 elements, so 15 elements need an upper bound of 264, above Byte's
// 255. When the same array's lower bound uses N, raising N would move both bounds, and the advice
// is manual.
TEST(StackAdviceTest, ConstantBoundUsedOnceIsRewrittenOnItsOwnLine) {
  struct Case {
    const char* what;
    std::string declarations;
    std::string b;
    std::string advice;
  };
  // The NUL case passes its length, 38, to std::string so the NUL byte stays in the text instead
  // of ending it.
  const Case cases[] = {
      {"a Const of the module", "Const N = 4\nDim S(1 To N) As Byte\n", "",
       "safe Const N = 15 @A.bas:1:11-12 4->15 +11"},
      {"a typed Private Const",
       "Private Const N As Integer = 4\n"
       "Dim S(1 To N) As Byte\n",
       "", "safe Private Const N As Integer = 15 @A.bas:1:30-31 4->15 +11"},
      {"another module's Public Const", "Dim S(1 To N) As Byte\n",
       "Public Const N As Byte = &H4 ' depth\n",
       "safe Public Const N As Byte = &HF @B.bas:1:26-29 &H4->&HF +11"},
      {"a Const another array uses too",
       "Const N = 4\nDim S(1 To N) As Byte\nDim T(N) As Byte\n", "",
       "manual 15: the constant N is used by another declaration too, at "
       "A.bas:3"},
      {"a Const another Const uses",
       "Const N = 4\nConst M = N * 2\nDim S(1 To N) As Byte\n", "",
       "manual 15: the constant N is used by another declaration too, at "
       "A.bas:2"},
      {"a Const the same array's lower bound uses",
       "Const N = 4\nDim S(N - 3 To N) As Byte\n", "",
       "manual 15: its lower bound N - 3 is not known"},
      {"a Const whose type cannot hold the new bound",
       "Const N As Byte = 253\nDim S(250 To N) As Byte\n", "",
       "manual 15: the constant N is of type Byte, which cannot hold 264"},
      {"a Const continued before its value after a NUL",
       std::string("Const N = _\0\n 4\nDim S(1 To N) As Byte\n", 38), "",
       "manual 15: the Const line of N is continued over lines"},
      {"a Const whose value is no literal",
       "Const A = 4\nConst N = A\nDim S(1 To N) As Byte\n", "",
       "manual 15: its upper bound N is a constant whose value is no "
       "number"},
  };
  for (const Case& c : cases) {
    // The second module's text comes from c.b, so another module's Public Const can be found
    // across files.
    EXPECT_EQ(adviceOn(project(c.declarations, c.b)), c.advice) << c.what;
  }
}

TEST(StackAdviceTest, LocalAndSharedArraysSayWhatTheyMustHold) {
  // A local array: given back while the task runs; no line fixes that.
  MemoryFileSystem local;
  // This project has no B.bas; only A is listed.
  local.add("P.bxp", "A.bas\n");
  // S is declared inside Main, so it is released when Main returns, while Worker may still be
  // running.
  local.add("A.bas",
            "Sub Main()\n  Dim S(1 To 4) As Byte\n  CallTask \"Worker\", S\n"
            "End Sub\nSub Worker()\nEnd Sub\n");
  local.add("P.mpp", kMap);
  EXPECT_EQ(adviceOn(local),
            "manual 15: S is a local variable of A.Main: declare it at module "
            "level");
  // Two tasks on one array: the larger need counts, for both starts.
  MemoryFileSystem shared = project("Dim S(1 To 4) As Byte\n");
  // Big calls Worker, so Big needs more than Worker alone. The array must hold 24 bytes, which is
  // the need of Big.
  shared.add("A.bas",
             "Dim S(1 To 4) As Byte\nSub Main()\n  CallTask \"Worker\", S\n"
             "  CallTask \"Big\", S\nEnd Sub\nSub Worker()\nEnd Sub\n"
             "Sub Big()\n  Call Worker\nEnd Sub\n");
  const std::optional<Analysis> analysis = analyze(shared);
  ASSERT_EQ(analysis->stackAdvice.size(), 1u);
  const StackAdvice& advice = analysis->stackAdvice[0];
  // One advice serves both tasks, sized for the larger need.
  EXPECT_EQ(advice.declaration, "Dim S(1 To 24) As Byte");
  EXPECT_TRUE(advice.shared);
  EXPECT_EQ(taskName(*advice.largest), "A.Big");
  // Both task stack entries point at the same advice object, not at copies.
  EXPECT_EQ(analysis->taskStacks[0].advice, &advice);
  EXPECT_EQ(analysis->taskStacks[1].advice, &advice);
}

// S holds exactly 15, so any margin above zero asks for growth. 20% of 15 is 3, so the need is 18
// and the delta is +3. The largest margin pushes the need past 4294967295 bytes, so no advice is
// given and the check fails with status 2.
TEST(StackAdviceTest, MarginCountsInFitAdviceAndGateAlike) {
  struct Case {
    const char* margin;
    std::string advice;
    const char* verdict;
  };
  // S holds 15: exactly the need.
  const Case cases[] = {
      {"0", "none", nullptr},
      {"1", "safe Dim S(1 To 16) As Byte @A.bas:1:12-14 15->16 +1",
       "Task A.Worker needs 15 bytes of stack (16 with the stack margin of 1 "
       "byte), but S holds 15 bytes.\n"},
      {"20%", "safe Dim S(1 To 18) As Byte @A.bas:1:12-14 15->18 +3",
       "Task A.Worker needs 15 bytes of stack (18 with the stack margin of "
       "20%), but S holds 15 bytes.\n"},
      {"4294967295", "none",
       "The stack of task A.Worker cannot be checked: its need of 15 "
       "bytes with the stack margin of 4294967295 bytes exceeds "
       "4294967295 bytes.\n"},
  };
  for (const Case& c : cases) {
    // Files are rebuilt for each case, so the analysis call and the command-line run see the same
    // project.
    MemoryFileSystem files = project("Dim S(1 To 15) As Byte\n");
    // parseStackMargin is dereferenced, so every margin string here must parse.
    EXPECT_EQ(adviceOn(files, *parseStackMargin(c.margin)), c.advice)
        << c.margin;
    const testing::MemoryRun run = testing::runInMemory(
        {std::string("--stack-margin=") + c.margin, "--budget=100", "P"},
        files);
    // A verdict means the run fails with status 2; without one, the exit status is 0.
    EXPECT_EQ(run.status, c.verdict == nullptr ? 0 : 2) << c.margin;
    if (c.verdict != nullptr) {
      EXPECT_NE(run.err.find(c.verdict), std::string::npos) << run.err;
    }
  }
}

// "KIND" of the advice on the first array and, for kShrink and kKeep, what
// it gives back or why not.
std::string smaller(MemoryFileSystem files, bool bound = false,
                    StackMargin margin = {}) {
  // Unlike adviceOn, this passes the bound flag, so the same array can be judged in both modes.
  const std::optional<Analysis> analysis = analyze(files, margin, bound);
  if (analysis->stackAdvice.empty()) return "none";
  const StackAdvice& advice = analysis->stackAdvice.front();
  switch (advice.kind) {
    case AdviceKind::kShrink:
      // For a shrink the delta is negative, so negating it gives the bytes returned.
      return "shrink " + std::to_string(-*advice.deltaBytes()) + " to " +
             advice.declaration;
    case AdviceKind::kKeep:
      return "keep: " + advice.reason;
    case AdviceKind::kGrow:
      break;
  }
  // kGrow breaks out of the switch and lands here, as would any kind not listed.
  return "grow";
}

// An array only shrinks when the need of every task on it is exact. A qualified call, a recursion,
// or a truncated map reached by the task means keep. A Long array of 40 bytes shrinks to 4
// elements, 16 bytes, giving back 24. An Integer array of 16 bytes already holds the fewest whole
// elements that cover 15.
TEST(StackAdviceTest, OnlyExactNeedsSuggestSmallerArrays) {
  // Main is the same as in project(); only Worker's body is changed below.
  const std::string worker = "Sub Main()\n  CallTask \"Worker\", S\nEnd Sub\n";
  struct Case {
    const char* what;
    std::string a;
    std::string b;
    bool bound;
    std::string advice;
  };
  const Case cases[] = {
      {"classic, no warning about the task", "Dim S(1 To 40) As Byte\n", "",
       false, "shrink 25 to Dim S(1 To 15) As Byte"},
      {"whole elements give back less", "Dim S(1 To 10) As Long\n", "", false,
       "shrink 24 to Dim S(1 To 4) As Long"},
      {"an Integer array one byte over gives nothing back",
       "Dim S(1 To 8) As Integer\n", "", false, "none"},
      {"classic, a qualified call in a routine the task reaches",
       "Dim S(1 To 40) As Byte\n",
       "Sub Helper()\n  Call B.Other\nEnd Sub\nSub Other()\nEnd Sub\n", false,
       "keep: the need of A.Worker may be larger (--check warns at "
       "B.bas:2:8, qualified-call)"},
      {"classic, a recursion the task reaches", "Dim S(1 To 40) As Byte\n",
       "Sub Helper()\n  Call Helper\nEnd Sub\n", false,
       "keep: the need of A.Worker may be larger (--check warns at "
       "B.bas:2:8, recursion)"},
      {"classic, a task started elsewhere says nothing of this need",
       "Dim S(1 To 40) As Byte\n",
       "Sub Helper()\n  CallTask \"Elsewhere\", Z\nEnd Sub\n", false,
       "shrink 16 to Dim S(1 To 24) As Byte"},
      {"classic, a warning in a routine the task does not reach",
       "Dim S(1 To 40) As Byte\n",
       "Sub Unused()\n  Call B.Other\nEnd Sub\nSub Other()\nEnd Sub\n", false,
       "shrink 25 to Dim S(1 To 15) As Byte"},
      {"classic, a map file that ends early", "Dim S(1 To 40) As Byte\n", "",
       false,
       "keep: the need of A.Worker may be larger (--check warns at "
       "P.mpp:1:1, map-incomplete)"},
      {"bound mode, an exact need", "Dim S(1 To 40) As Byte\n", "", true,
       "shrink 25 to Dim S(1 To 15) As Byte"},
      {"bound mode, a need that is only a lower bound",
       "Dim S(1 To 40) As Byte\n", "Sub Helper()\n  Call Helper\nEnd Sub\n",
       true, "keep: the need of A.Worker is only a lower bound"},
  };
  for (const Case& c : cases) {
    MemoryFileSystem files = project(c.a, c.b);
    // The map-file case is chosen by its description. P.mpp is overwritten with a map that stops
    // after its first line.
    if (std::string(c.what).find("map file") != std::string::npos) {
      files.add("P.mpp", "RAM allocated: 0\n");
    }
    // With a B.bas, Worker calls Helper, so B's code is reached from the task. In the
    // task-started-elsewhere case this raises the need to 24, and S shrinks only to 24.
    if (!c.b.empty()) {
      files.add("A.bas",
                c.a + worker + "Sub Worker()\n  Call Helper\nEnd Sub\n");
    }
    // smaller() is called with the default margin, so each need is counted without a margin.
    EXPECT_EQ(smaller(files, c.bound), c.advice) << c.what;
  }
}

// S gives back 40 - 15 = 25. T holds 8 Longs, 32 bytes, and needs 4 Longs, 16 bytes, so it gives
// back 16: 41 in all. With a margin of 10 the need is 25. S then gives back 15, and T needs 7
// Longs, 28 bytes, giving back 4: 19 in all.
TEST(StackAdviceTest, TasksListingSumsWhatArraysCouldGiveBack) {
  MemoryFileSystem files;
  files.add("P.bxp", "A.bas\n");
  files.add("A.bas",
            "Dim S(1 To 40) As Byte\nDim T(1 To 8) As Long\nSub Main()\n"
            "  CallTask \"Worker\", S\n  CallTask \"Worker\", T\nEnd Sub\n"
            "Sub Worker()\nEnd Sub\n");
  files.add("P.mpp", kMap);
  const testing::MemoryRun run = testing::runInMemory({"--tasks", "P"}, files);
  EXPECT_NE(run.out.find("\n\n2 arrays could be 41 bytes smaller.\n"),
            std::string::npos)
      << run.out;
  const testing::MemoryRun margin =
      testing::runInMemory({"--tasks", "--stack-margin=10", "P"}, files);
  EXPECT_NE(margin.out.find("Task stacks, each need with a stack margin of 10 "
                            "bytes:\n"),
            std::string::npos)
      << margin.out;
  // S's row: it holds 40 and needs 15, which is 25 with the margin, so it gives back 40 - 25 = 15.
  EXPECT_NE(margin.out.find("A.Worker                            S           "
                            "         A.bas:1                    40     15  "
                            "    25     15\n"),
            std::string::npos)
      << margin.out;
  EXPECT_NE(margin.out.find("\n\n2 arrays could be 19 bytes smaller.\n"),
            std::string::npos)
      << margin.out;
}

}  // namespace
}  // namespace memtally
