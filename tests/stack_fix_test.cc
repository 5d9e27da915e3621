// --fix: what it writes, what it leaves alone, and the files it refuses,
// for each form of line end.
#include "driver/stack_fix.h"

#include <gtest/gtest.h>

#include <string>

#include "support/memory_run.h"

namespace memtally {
namespace {

// The map every project here shares: no RAM allocated and empty sections for formal parameters,
// local variables and code memory.
constexpr char kMap[] =
    "RAM allocated: 0 bytes\n\nFORMAL PARAMETERS\n\nLOCAL VARIABLES\n\n"
    "CODE MEMORY\n";

// A project whose module A.bas is `a` with its line ends made `end`, after
// `mark`; Worker needs 15 bytes, Big 24.
MemoryFileSystem project(std::string a, const std::string& end,
                         const std::string& mark = "",
                         const std::string& b = "") {
  // The mark goes in front of the text once, so a byte-order mark ends up before the first line
  // only and is never repeated at line ends.
  std::string text = mark;
  // Each '\n' of `a` becomes `end`, and every other character is copied as it is; for example
  // "x\ny\n" with "\r\n" becomes "x\r\ny\r\n", and with "\r" becomes "x\ry\r".
  for (const char c : a) {
    if (c == '\n') {
      text += end;
    } else {
      text.push_back(c);
    }
  }
  MemoryFileSystem files;
  // A.bas is listed first and B.bas second; with the default `b` the second module is empty.
  files.add("P.bxp", "A.bas\nB.bas\n");
  files.add("A.bas", text);
  files.add("B.bas", b);
  files.add("P.mpp", kMap);
  return files;
}

// Main starts Worker on S and Big on T, and Big calls Worker, so Big's need includes Worker's: 15
// and 24 bytes.
constexpr char kStarts[] =
    "Sub Main()\n  CallTask \"Worker\", S\n  CallTask \"Big\", T\nEnd Sub\n"
    "Sub Worker()\nEnd Sub\nSub Big()\n  Call Worker\nEnd Sub\n";

TEST(StackFixTest, RewritesOnlyTheBoundsWhateverTheLineEnds) {
  struct Case {
    const char* what;
    std::string end;
    std::string mark;
  };
  // The byte-order mark case also uses CR LF, so the mark and that line end are checked together.
  const Case cases[] = {
      {"LF", "\n", ""},
      {"CR LF", "\r\n", ""},
      {"CR", "\r", ""},
      {"a byte-order mark", "\r\n", "\xEF\xBB\xBF"},
  };
  // S(1 To 4) and T(3) each hold 4 bytes. The fix makes S 1 To 15 (15 bytes, +11) and T 23 (0 To
  // 23, 24 bytes, +20). Only the bounds change, so the comment "' Worker's" after S stays as
  // written.
  const std::string module = std::string(
                                 "' stacks\nDim S(1 To 4) As Byte ' Worker's\n"
                                 "Private T(3) As Byte\n") +
                             kStarts;
  const std::string fixed = std::string(
                                "' stacks\nDim S(1 To 15) As Byte ' Worker's\n"
                                "Private T(23) As Byte\n") +
                            kStarts;
  for (const Case& c : cases) {
    MemoryFileSystem files = project(module, c.end, c.mark);
    // The run writes its changes into `files`, and the checks below read them back from there.
    const testing::MemoryRun run = testing::runInMemory({"--fix", "P"}, files);
    EXPECT_EQ(run.status, 0) << c.what;
    EXPECT_NE(
        run.out.find(
            "\nFixing task stacks:\n"
            "A.bas:2: S: 1 To 4 -> 1 To 15 (+11 bytes)\n"
            "A.bas:3: T: 3 -> 23 (+20 bytes)\n"
            "Compile the project and run memtally again: the report above was "
            "made before these changes.\n"),
        std::string::npos)
        << c.what << "\n"
        << run.out;
    // The expected text is built with the same line end and mark, so a difference in either fails
    // here even when the bounds are right.
    EXPECT_EQ(files.text("A.bas"), project(fixed, c.end, c.mark).text("A.bas"))
        << c.what;
    // A second run finds nothing to fix, and the arrays fit.
    const testing::MemoryRun again =
        testing::runInMemory({"--fix", "--budget=100", "P"}, files);
    EXPECT_EQ(again.status, 0) << c.what;
    EXPECT_NE(again.out.find("\nFixing task stacks: nothing to fix.\n"),
              std::string::npos)
        << c.what;
  }
}

TEST(StackFixTest, WritesTheConstLineAndLeavesManualAdviceAndSpareAlone) {
  // S is bounded by the constant N from B.bas, T has two dimensions, and U's 90 bytes exceed
  // Worker's 15. This gives one fix in another module, one case of manual advice and one spare
  // array.
  MemoryFileSystem files = project(
      std::string("Dim S(1 To N) As Byte\nDim T(1 To 4, 1 To 4) As Byte\n"
                  "Dim U(1 To 90) As Byte\n") +
          "Sub Main()\n  CallTask \"Worker\", S\n  CallTask \"Big\", T\n"
          "  CallTask \"Worker\", U\nEnd Sub\n"
          "Sub Worker()\nEnd Sub\nSub Big()\n  Call Worker\nEnd Sub\n",
      "\n", "", "Public Const N As Byte = 4\n");
  // Snapshot of A.bas before the run, to show that the run leaves it untouched.
  const std::string a = files.text("A.bas");
  // With --check, the warnings follow the fix report in the combined output. They still say S
  // holds 4 bytes, because the analysis was made before N was rewritten.
  const testing::MemoryRun run =
      testing::runInMemory({"--fix", "--check", "P"}, files);
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(
      run.both.find(
          "\nFixing task stacks:\n"
          "B.bas:1: N (the bound of S): 4 -> 15 (+11 bytes)\n"
          "A.bas:2: T: not fixed, it must hold 24 bytes: it "
          "has 2 dimensions\n"
          "Compile the project and run memtally again: the report above was "
          "made before these changes.\n"
          "A.bas:1:5: warning: S holds 4 bytes"),
      std::string::npos)
      << run.both;
  // Only the value of the constant changes; the declaration keeps its name, type and form.
  EXPECT_EQ(files.text("B.bas"), "Public Const N As Byte = 15\n");
  // U holds more than Worker needs; --fix never makes an array smaller.
  EXPECT_EQ(files.text("A.bas"), a);
}

TEST(StackFixTest, AModuleListedTwiceIsFixedOnce) {
  MemoryFileSystem files =
      project(std::string("Dim S(1 To 4) As Byte\n") + kStarts, "\n");
  // The list names A.bas twice, so the module is read twice; the fix must still be reported and
  // applied once.
  files.add("P.bxp", "A.bas\nA.bas\n");
  const testing::MemoryRun run = testing::runInMemory({"--fix", "P"}, files);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("\nFixing task stacks:\n"
                         "A.bas:1: S: 1 To 4 -> 1 To 15 (+11 bytes)\n"
                         "Compile the project"),
            std::string::npos)
      << run.out;
  // The first 23 characters are the first line with its line end, which must carry the new bound
  // exactly once.
  EXPECT_EQ(files.text("A.bas").substr(0, 23), "Dim S(1 To 15) As Byte\n");
}

// Changes a module between the analysis and the writing of the fix.
class ChangingFiles : public MemoryFileSystem {
 public:
  // The module is overwritten just before each write to A.bas. Its text then no longer matches
  // what was analysed, while B.bas is written normally.
  std::string replace(const std::string& path, std::string_view before,
                      std::string_view after) override {
    if (path == "A.bas") add(path, "' edited meanwhile\n");
    return MemoryFileSystem::replace(path, before, after);
  }
};

// A refused module makes the run fail with status 1, yet the fix for B.bas is still written and
// reported.
TEST(StackFixTest, RefusesAFileThatChangedSinceItWasReadAndWritesTheOthers) {
  ChangingFiles files;
  files.add("P.bxp", "A.bas\nB.bas\n");
  files.add("A.bas", std::string("Dim S(1 To 4) As Byte\nDim T(1 To N) As "
                                 "Byte\n") +
                         kStarts);
  // N has no type here, and its rewritten line keeps that form.
  files.add("B.bas", "Public Const N = 4\n");
  files.add("P.mpp", kMap);
  const testing::MemoryRun run = testing::runInMemory({"--fix", "P"}, files);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "Can't fix the module \"A.bas\": it changed since it was read.\n");
  EXPECT_NE(run.out.find("\nFixing task stacks:\n"
                         "B.bas:1: N (the bound of T): 4 -> 24 (+20 bytes)\n"
                         "Compile the project and run memtally again"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(files.text("A.bas"), "' edited meanwhile\n");
  EXPECT_EQ(files.text("B.bas"), "Public Const N = 24\n");
}

// A 50% margin rounds up: S needs 15 + 8 (7.5 rounded up) = 23, i.e. +19 over 4 bytes; T needs 24
// + 12 = 36, i.e. +32.
TEST(StackFixTest, FixesInBoundModeAndWithAMarginAndNeverWithADocument) {
  MemoryFileSystem files = project(
      std::string("Dim S(1 To 4) As Byte\nDim T(1 To 4) As Byte\n") + kStarts,
      "\n");
  const testing::MemoryRun run = testing::runInMemory(
      {"--bound", "--stack-margin=50%", "--fix", "P"}, files);
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("A.bas:1: S: 1 To 4 -> 1 To 23 (+19 bytes)\n"
                         "A.bas:2: T: 1 To 4 -> 1 To 36 (+32 bytes)\n"),
            std::string::npos)
      << run.out;
  const std::string fixed = files.text("A.bas");
  // Each document option is refused before any analysis: status 1, nothing on standard output, and
  // the module as the first run left it.
  for (const char* document : {"--json", "--dot", "--html"}) {
    const testing::MemoryRun refused =
        testing::runInMemory({"--fix", document, "P"}, files);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(
        refused.err,
        "Option --fix cannot be combined with --json, --dot or --html.\n");
  }
  EXPECT_EQ(files.text("A.bas"), fixed);
}

}  // namespace
}  // namespace memtally
