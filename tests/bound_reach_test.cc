// What bound mode reaches from the top routine and the tasks: nothing
// through a routine whose stack annotation gives its total, each name
// outside the project warned about once at its first use below the root
// that reaches it first, and what each total leaves out.
#include "analysis/bound_reach.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/memory_run.h"

namespace memtally {
namespace {

// A project P of the module A.bas, with a whole map and, when given, the
// annotation file P.mta.
MemoryFileSystem project(const std::string& module,
                         const std::string& annotations = "") {
  MemoryFileSystem files;
  files.add("P.bxp", "A.bas\n");
  files.add("A.bas", module);
  files.add("P.mpp",
            "RAM allocated: 0\nFORMAL PARAMETERS\nLOCAL VARIABLES\n"
            "CODE MEMORY\n");
  if (!annotations.empty()) files.add("P.mta", annotations);
  return files;
}

// The line after the estimate's total.
std::string boundLine(const std::string& out) {
  const size_t total = out.find("Total:");
  const size_t start = out.find('\n', total) + 1;
  return out.substr(start, out.find('\n', start) - start);
}

// Main calls T and Shared; T calls Below, the external Beep and Shared;
// Below calls Click.
const char kBelowT[] =
    "Sub Main()\n  Call T\n  Call Shared\nEnd Sub\n"
    "Sub T()\n  Call Below\n  Beep\n  Call Shared\nEnd Sub\n"
    "Sub Below()\n  Click\nEnd Sub\nSub Shared()\nEnd Sub\n";

TEST(BoundReachTest, NothingIsReachedThroughAStackAnnotationThatGivesATotal) {
  MemoryFileSystem files = project(kBelowT, "stack T 30\n");
  const testing::MemoryRun run =
      testing::runInMemory({"--bound", "--check", "--budget=100", "P"}, files);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(boundLine(run.out),
            "This total is an upper bound given the annotations of P.mta.");
  const testing::MemoryRun json =
      testing::runInMemory({"--bound", "--json", "P"}, files);
  // Below is no routine bound mode reached; Beep no call it counted.
  EXPECT_NE(json.out.find("\"name\": \"A.Below\",\n      \"module\": \"A\",\n"
                          "      \"routine\": \"Below\",\n"
                          "      \"kind\": \"sub\",\n"
                          "      \"private\": false,\n"
                          "      \"defined\": true,\n"
                          "      \"task\": false,\n"
                          "      \"file\": \"A.bas\",\n"
                          "      \"line\": 10,\n"
                          "      \"paramBytes\": 0,\n"
                          "      \"localBytes\": 0,\n"
                          "      \"reached\": false,"),
            std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find("\"name\": \"Beep\",\n      \"stackBytes\": null,\n"
                          "      \"reached\": false,"),
            std::string::npos);
}

TEST(BoundReachTest, AStackAnnotationBelowTheNeedCountsWhatTheRoutineCalls) {
  MemoryFileSystem files = project(kBelowT, "stack T 5\n");
  const testing::MemoryRun run =
      testing::runInMemory({"--bound", "--check", "P"}, files);
  EXPECT_EQ(boundLine(run.out),
            "This total is a lower bound: it leaves out 2 routines outside "
            "the project without a size (Beep, Click).");
  EXPECT_NE(run.err.find("A.bas:7:3: warning: Beep is no routine of the "
                         "project"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("A.bas:11:3: warning: Click is no routine"),
            std::string::npos);
  EXPECT_NE(run.err.find("P.mta:1:7: warning: A.T needs at least 18 bytes"),
            std::string::npos);
}

TEST(BoundReachTest, EachNameIsWarnedAboutAtItsFirstUseBelowItsFirstRoot) {
  // Delay is used below main (line 7) and by the task (line 10), PutPin
  // and Timer below the task only; Unused, which nothing reaches, uses
  // PutPin first in the file.
  MemoryFileSystem files = project(
      "Dim S(1 To 40) As Byte\n"
      "Sub Unused()\n  PutPin 1, 1\nEnd Sub\n"
      "Sub Main()\n  CallTask \"Worker\", S\n  Delay 1\nEnd Sub\n"
      "Sub Worker()\n  Delay 2\n  PutPin 2, 0\n  Dim t: t = Timer\nEnd Sub\n");
  const testing::MemoryRun run =
      testing::runInMemory({"--bound", "--check", "--tasks", "P"}, files);
  EXPECT_EQ(
      run.err,
      "A.bas:6:3: warning: the stack of task A.Worker cannot be checked: its "
      "need of at least 15 bytes is only a lower bound; 2 routines without a "
      "size and 1 unknown name below it (Delay, PutPin, Timer): annotate them "
      "in P.mta\n"
      "A.bas:7:3: warning: Delay is no routine of the project, so its calls "
      "count 0 bytes and every total above them is a lower bound; give its "
      "stack with a line \"stack Delay BYTES\" in P.mta\n"
      "A.bas:11:3: warning: PutPin is no routine of the project, so its "
      "calls count 0 bytes and every total above them is a lower bound; give "
      "its stack with a line \"stack PutPin BYTES\" in P.mta\n"
      "A.bas:12:14: warning: Timer is neither declared nor a routine of the "
      "project; if it is a routine outside it, give its stack with \"stack "
      "Timer BYTES\", if it is a constant or register, say so with \"value "
      "Timer\" in P.mta\n");
  EXPECT_NE(run.out.find("unchecked: needs at least 15; 2 routines without a "
                         "size and 1 unknown name below it (Delay, PutPin, "
                         "Timer)\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(boundLine(run.out),
            "This total is a lower bound: it leaves out 1 routine outside "
            "the project without a size (Delay).");
  // A qualified unknown name offers to classify its whole prefix.
  files.add("A.bas", "Sub Main()\n  Register.PortB = 1\nEnd Sub\n");
  EXPECT_EQ(testing::runInMemory({"--bound", "--check", "P"}, files).err,
            "A.bas:2:3: warning: Register.PortB is neither declared nor a "
            "routine of the project; if it is a routine outside it, give its "
            "stack with \"stack Register.PortB BYTES\", if it is a constant or "
            "register, say so with \"value Register.PortB\" (or \"value "
            "Register\" for every Register.X) in P.mta\n");
}

TEST(BoundReachTest, ACallAnnotatedOnlyIsWarnedAboutAtItsPlaceInTheFile) {
  MemoryFileSystem files =
      project("Sub Main()\n  Call Helper\nEnd Sub\nSub Helper()\nEnd Sub\n",
              "' callbacks\ncalls Helper  Callback\n");
  const testing::MemoryRun run =
      testing::runInMemory({"--bound", "--check", "P"}, files);
  EXPECT_EQ(run.err,
            "P.mta:2:15: warning: Callback is no routine of the project, so "
            "its calls count 0 bytes and every total above them is a lower "
            "bound; give its stack with a line \"stack Callback BYTES\" in "
            "P.mta\n");
}

// The line --tasks gives the task Worker.
std::string workerRow(const std::string& out) {
  const size_t row = out.find("\nA.Worker ");
  if (row == std::string::npos) return out;
  return out.substr(row + 1, out.find('\n', row + 1) - row - 1);
}

TEST(BoundReachTest, ATaskCountsWhatItLeavesOutOverManyBlocks) {
  // Worker calls Chain, which calls E0 to E(n - 1); Main calls E0 alone.
  for (const auto& [count, text] :
       {std::pair<int, std::string>{70,
                                    "70 routines without a size below it "
                                    "(E0, E1, E2 and 67 more)"},
        {4100,
         "at least 4096 routines without a size below it (E0, E1, E2 and "
         "more)"}}) {
    std::string module =
        "Dim S(1 To 100) As Byte\nSub Main()\n  CallTask \"Worker\", S\n"
        "  E0\nEnd Sub\nSub Worker()\n  Call Chain\nEnd Sub\nSub Chain()\n";
    for (int i = 0; i < count; ++i) {
      module += "  E" + std::to_string(i) + "\n";
    }
    module += "End Sub\n";
    MemoryFileSystem files = project(module);
    const testing::MemoryRun run =
        testing::runInMemory({"--bound", "--tasks", "P"}, files);
    EXPECT_EQ(
        workerRow(run.out),
        "A.Worker                            S                    A.bas:1 "
        "                  100     24      -  unchecked: needs at least "
        "24; " +
            text)
        << count;
  }
}

TEST(BoundReachTest, TheTopAndEveryTaskLeaveOutWhatLiesBelowThem) {
  // Two tasks: A sees Delay and the recursion R, B only GetPin; -d marks
  // their needs, --path ends their chains with what they leave out.
  MemoryFileSystem files = project(
      "Dim S(1 To 10) As Byte\nDim U(1 To 10) As Byte\n"
      "Sub Main()\n  CallTask \"TaskA\", S\n  CallTask \"TaskB\", U\n"
      "End Sub\n"
      "Sub TaskA()\n  Delay 1\n  Call R\nEnd Sub\n"
      "Sub R()\n  Call R\nEnd Sub\n"
      "Sub TaskB()\n  x = GetPin(1)\nEnd Sub\n");
  const testing::MemoryRun run =
      testing::runInMemory({"--bound", "-d", "--path", "P"}, files);
  EXPECT_NE(run.out.find("This total is an upper bound.\n"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("  A.TaskA                                24 bytes "
                         "(at least)\n"
                         "  A.TaskB                                15 bytes "
                         "(at least)\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("  At least: 1 routine without a size and 1 "
                         "recursion without a depth below it (Delay, A.R): "
                         "annotate them in P.mta\n"),
            std::string::npos);
  EXPECT_NE(run.out.find("  At least: 1 routine without a size and 1 unknown "
                         "name below it (GetPin, x): annotate them in "
                         "P.mta\n"),
            std::string::npos);
}

}  // namespace
}  // namespace memtally
