// Annotation files and annotations that would hide part of a program from
// bound mode: each is refused or counted, never lost in silence.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/file_system.h"
#include "support/memory_run.h"
#include "support/run_tool.h"

namespace memtally {
namespace {

constexpr char kMap[] =
    "RAM allocated: 0\nFORMAL PARAMETERS\nLOCAL VARIABLES\nCODE MEMORY\n";

MemoryFileSystem project(const std::string& module) {
  MemoryFileSystem files;
  files.add("P.bxp", "A.bas\n");
  files.add("A.bas", module);
  files.add("P.mpp", kMap);
  return files;
}

// The project's own P.mta that stands there but cannot be read is refused as
// a named one is, in memory and on disk (a directory, a dangling link).
TEST(HostileAnnotationsTest, AnAnnotationFileThatCannotBeReadIsRefused) {
  MemoryFileSystem files = project("Sub Main()\n  Delay 1\nEnd Sub\n");
  files.addUnreadable("P.mta");
  const testing::MemoryRun run = testing::runInMemory({"--bound", "P"}, files);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Can't open the annotation file \"P.mta\".\n");
  // Classic runs never read it.
  EXPECT_EQ(testing::runInMemory({"P"}, files).status, 0);

  if (testing::runsUnderRunner()) return;
  testing::TempDir dir;
  dir.write("P.bxp", "A.bas\n");
  dir.write("A.bas", "Sub Main()\n  Delay 1\nEnd Sub\n");
  dir.write("P.mpp", kMap);
  std::filesystem::create_directory(dir.path() / "P.mta");
  auto tool = testing::runTool({"--bound", "P"}, dir.path());
  EXPECT_EQ(tool.status, 1);
  EXPECT_EQ(tool.err, "Can't open the annotation file \"P.mta\".\n");
  std::filesystem::remove(dir.path() / "P.mta");
  std::filesystem::create_symlink(dir.path() / "gone.mta",
                                  dir.path() / "P.mta");
  tool = testing::runTool({"--bound", "P"}, dir.path());
  EXPECT_EQ(tool.status, 1);
  EXPECT_EQ(tool.err, "Can't open the annotation file \"P.mta\".\n");
  // Without anything there, bound mode runs without annotations.
  std::filesystem::remove(dir.path() / "P.mta");
  EXPECT_EQ(testing::runTool({"--bound", "P"}, dir.path()).status, 0);
}

// A calls line that a NUL cut, or lines after a 0x1A, would lose calls and
// sizes: the file is refused with the error at its place.
TEST(HostileAnnotationsTest, AnnotationTextNotReadWholeEndsTheRun) {
  MemoryFileSystem files = project(
      "Sub Main()\n  Helper\nEnd Sub\nSub Helper()\nEnd Sub\n"
      "Sub Heavy()\nEnd Sub\n");
  files.add("P.mta", std::string("calls A.Main A.Helper\0 A.Heavy\n", 31));
  testing::MemoryRun run = testing::runInMemory({"--bound", "P"}, files);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "P.mta:1:22: error: a NUL byte in the line; the line is not "
            "read, remove the byte\n");
  files.add("P.mta", "stack Delay 8\n\x1a\ncalls A.Main A.Heavy\n");
  run = testing::runInMemory({"--bound", "--budget=1000", "P"}, files);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "P.mta:2:1: error: byte 0x1A ends the text here; the rest of "
            "the file is not read, remove the byte\n");
}

// The total and the line after it.
std::string totalLines(const std::string& out) {
  const size_t total = out.find("Total:");
  if (total == std::string::npos) return out;
  const size_t end = out.find('\n', out.find('\n', total) + 1);
  return out.substr(total, end - total);
}

// X.bas defines a Private Delay, which A.bas cannot call: A's Delay is the
// system library's. A bare name in a stack or value line names that one;
// X.Delay names the Private routine; a calls line's callee is what the
// caller's module can call.
TEST(HostileAnnotationsTest, APrivateRoutineLeavesItsNameOutsideTheProject) {
  struct Case {
    const char* annotations;
    const char* total;  // and the line after it
    const char* err;    // with --check
  };
  const Case cases[] = {
      {"stack Delay 8\n",
       "Total:   35\nThis total is an upper bound given the annotations of "
       "P.mta.",
       ""},
      {"stack X.Delay 30\n",
       "Total:   54\nThis total is a lower bound: it leaves out 1 routine "
       "outside the project without a size (Delay).",
       "A.bas:2:3: warning: Delay is no routine of the project, so its calls "
       "count 0 bytes and every total above them is a lower bound; give its "
       "stack with a line \"stack Delay BYTES\" in P.mta\n"},
      {"stack Delay 40\nstack x.delay 30\n",
       "Total:   55\nThis total is an upper bound given the annotations of "
       "P.mta.",
       ""},
      // A.Other calls the library's Delay, not X's.
      {"calls A.Other Delay\nstack Delay 50\n",
       "Total:   74\nThis total is an upper bound given the annotations of "
       "P.mta.",
       ""},
      {"value Delay\n",
       "Total:   35\nThis total is an upper bound given the annotations of "
       "P.mta.",
       ""},
  };
  for (const Case& c : cases) {
    MemoryFileSystem files;
    files.add("P.bxp", "A.bas\nX.bas\n");
    files.add("A.bas",
              "Sub Main()\n  Delay 1\n  Helper\n  Other\nEnd Sub\n"
              "Sub Other()\nEnd Sub\n");
    files.add("X.bas",
              "Public Sub Helper()\n  Delay 2\nEnd Sub\n"
              "Private Sub Delay(ByVal t As Integer)\nEnd Sub\n");
    files.add("P.mpp",
              "RAM allocated: 0\nFORMAL PARAMETERS\n 400 2 X.Delay.t\n"
              "LOCAL VARIABLES\nCODE MEMORY\n");
    files.add("P.mta", c.annotations);
    const testing::MemoryRun run =
        testing::runInMemory({"--bound", "--check", "P"}, files);
    EXPECT_EQ(run.status, 0) << c.annotations << run.err;
    EXPECT_EQ(totalLines(run.out), c.total) << c.annotations;
    EXPECT_EQ(run.err, c.err) << c.annotations;
  }
}

// A stack annotation stands for its routine's total only when that total
// needs no more: one round through the recursion it closes (every other
// member once, itself not again) and whatever leaves it, a wrap anywhere
// below included. Otherwise the need counts, and says so.
TEST(HostileAnnotationsTest, AStackAnnotationHidesNoNeedAndNoWrapBelowIt) {
  // Main calls S0; S0 to S4 call each other round; S1 to S4 hold 6 bytes.
  const std::string ring =
      "Sub Main()\n  Call S0\nEnd Sub\nSub S0()\n  Call S1\nEnd Sub\n"
      "Sub S1()\n  Call S2\nEnd Sub\nSub S2()\n  Call S3\nEnd Sub\n"
      "Sub S3()\n  Call S4\nEnd Sub\nSub S4()\n  Call S0\nEnd Sub\n";
  const std::string ringMap =
      "RAM allocated: 0\nFORMAL PARAMETERS\nLOCAL VARIABLES\n 1 6 A.S1.a\n"
      " 1 6 A.S2.a\n 1 6 A.S3.a\n 1 6 A.S4.a\nCODE MEMORY\n";
  // S0 and S1 call each other; S1 also calls Heavy.
  const std::string pair =
      "Sub Main()\n  Call S0\nEnd Sub\nSub S0()\n  Call S1\nEnd Sub\n"
      "Sub S1()\n  Call S0\n  Call Heavy\nEnd Sub\nSub Heavy()\nEnd Sub\n";
  const auto pairMap = [](const char* locals) {
    return std::string(
               "RAM allocated: 0\nFORMAL PARAMETERS\nLOCAL VARIABLES\n") +
           locals + "CODE MEMORY\n";
  };
  const std::string round =
      " bytes (its frame and the deepest its calls need, once round its "
      "recursion without calling it again, or outside it), more than the ";
  const std::string lower =
      ", as a lower bound: the annotation no longer closes the recursion\n";
  const std::string upper =
      "This total is an upper bound given the annotations of P.mta.";
  const std::string atLeast = "This total is a lower bound (--check says why).";
  const std::string wrapped =
      "This total wrapped around 4294967295 bytes: it bounds nothing.";
  struct Case {
    std::string module, map, annotations;
    int status;  // with --budget=100000
    std::string total, warning;
  };
  const Case cases[] = {
      // The path from S0 round to S4 needs 9 + 4 x 15 = 69 bytes.
      {ring, ringMap, "stack S0 20\n", 2, "Total:   84\n" + atLeast,
       "P.mta:1:7: warning: A.S0 needs at least 69" + round +
           "20 this annotation gives; 69 is counted" + lower},
      {ring, ringMap, "stack S0 68\n", 2, "Total:   84\n" + atLeast,
       "P.mta:1:7: warning: A.S0 needs at least 69" + round +
           "68 this annotation gives; 69 is counted" + lower},
      {ring, ringMap, "stack S0 69\n", 0, "Total:   84\n" + upper, ""},
      // S2 closes the ring below S0 and S1: 15 + 9 + 15 + 100.
      {ring, ringMap, "stack S2 100\n", 0, "Total:  139\n" + upper, ""},
      // The deepest round leaves the recursion: 9 + 15 + 59.
      {pair, pairMap(" 1 6 A.S1.a\n 1 50 A.Heavy.a\n"), "stack S0 80\n", 2,
       "Total:   98\n" + atLeast,
       "P.mta:1:7: warning: A.S0 needs at least 83" + round +
           "80 this annotation gives; 83 is counted" + lower},
      {pair, pairMap(" 1 6 A.S1.a\n 1 50 A.Heavy.a\n"), "stack S0 83\n", 0,
       "Total:   98\n" + upper, ""},
      // A frame in the recursion, or a total below it, wraps.
      {pair, pairMap(" 1 4294967290 A.S1.a\n"), "stack S0 80\n", 2,
       "Total:   15\n" + wrapped,
       "A.bas:4:5: warning: the total of A.S0 exceeds 4294967295 bytes and "
       "wraps around\n"},
      {pair, pairMap(" 1 4294967290 A.Heavy.a\n"), "stack S0 80\n", 2,
       "Total:   15\n" + wrapped,
       "A.bas:11:5: warning: the total of A.Heavy exceeds 4294967295 bytes "
       "and wraps around\n"},
      // No recursion: T calls a routine whose frame wraps.
      {"Sub Main()\n  Call T\nEnd Sub\nSub T()\n  Call Heavy\nEnd Sub\n"
       "Sub Heavy()\nEnd Sub\n",
       "RAM allocated: 0\nFORMAL PARAMETERS\n 400 4294967290 A.Heavy.x\n"
       "LOCAL VARIABLES\nCODE MEMORY\n",
       "stack T 100\n", 2, "Total:   27\n" + wrapped,
       "A.bas:7:5: warning: the total of A.Heavy exceeds 4294967295 bytes and "
       "wraps around\n"},
  };
  for (const Case& c : cases) {
    MemoryFileSystem files;
    files.add("P.bxp", "A.bas\n");
    files.add("A.bas", c.module);
    files.add("P.mpp", c.map);
    files.add("P.mta", c.annotations);
    const testing::MemoryRun run = testing::runInMemory(
        {"--bound", "--check", "--budget=100000", "P"}, files);
    EXPECT_EQ(run.status, c.status) << c.annotations << run.err;
    EXPECT_EQ(totalLines(run.out), c.total) << c.annotations;
    // The first warning: a wrap is its own, never an annotation-below.
    const std::string first = run.err.substr(0, run.err.find('\n') + 1);
    if (c.total.ends_with(wrapped)) {
      EXPECT_EQ(run.err.find("this annotation gives"), std::string::npos)
          << run.err;
    }
    if (c.warning.empty()) {
      EXPECT_EQ(run.err, "") << c.annotations;
    } else {
      EXPECT_EQ(first, c.warning) << c.annotations;
    }
  }
}

}  // namespace
}  // namespace memtally
