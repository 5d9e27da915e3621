// The annotation file against a project: each error and warning about its
// lines, at its place, with what to write instead.
#include "analysis/annotations.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/memory_run.h"

namespace memtally {
namespace {

// A project P of the modules SerialPort.bas and lib/Serial.bas whose map
// gives Lib.Big (in lib/Serial) `bigParams` parameter bytes.
MemoryFileSystem project(const std::string& main, const std::string& lib,
                         const std::string& annotations,
                         uint32_t bigParams = 0) {
  // Builds an in-memory project P: P.bxp lists the two modules, P.mpp is a map, and P.mta is the
  // annotation text. The map gets a formal-parameter line for lib/Serial.Big.x only when bigParams
  // is nonzero.
  MemoryFileSystem files;
  files.add("P.bxp", "SerialPort.bas\nlib/Serial.bas\n");
  files.add("SerialPort.bas", main);
  files.add("lib/Serial.bas", lib);
  std::string map = "RAM allocated: 0\nFORMAL PARAMETERS\n";
  if (bigParams != 0) {
    map += " 1 " + std::to_string(bigParams) + " lib/Serial.Big.x\n";
  }
  files.add("P.mpp", map + "LOCAL VARIABLES\nCODE MEMORY\n");
  files.add("P.mta", annotations);
  return files;
}

// Standard error and the status of a bound-mode run with --check.
std::pair<std::string, int> run(MemoryFileSystem& files) {
  // Errors give status 1, and warnings alone leave it at 0, as the tests below expect.
  const testing::MemoryRun result =
      testing::runInMemory({"--bound", "--check", "P"}, files);
  return {result.err, result.status};
}

// Main calls PutLine and Lonely. Only Unused calls R and Beep. R and S call each other, forming a
// recursion that nothing reached from Main enters. kLib defines the public Send.
const char kMain[] =
    "Sub Main()\n  Call PutLine\n  Call Lonely\nEnd Sub\n"
    "Public Sub PutLine()\nEnd Sub\n"
    "Sub Lonely()\nEnd Sub\n"
    "Sub Unused()\n  Call R\n  Beep\nEnd Sub\n"
    "Sub R()\n  Call S\nEnd Sub\nSub S()\n  Call R\nEnd Sub\n";
const char kLib[] = "Public Sub Send()\nEnd Sub\n";

TEST(AnnotationsTest, ErrorsNameWhatToWriteAndStandAtTheirPlace) {
  struct Case {
    const char* what;
    std::string annotations;
    std::string errors;
  };
  // The whole error output of a case is compared, so both the order and the exact wording matter.
  // In the first case, "calls " and SerialPort.Main fill columns 1 to 21 and two blanks follow, so
  // Serials.PutLine is at 24. The suggestion names the project routine that has the same last
  // component.
  const Case cases[] = {
      {"a module part that names no module, or none defining the routine",
       "calls SerialPort.Main  Serials.PutLine Serial.PutLine\n",
       "P.mta:1:24: error: Serials.PutLine is no routine of the project; "
       "SerialPort.PutLine is\n"
       "P.mta:1:40: error: Serial.PutLine is no routine of the project; "
       "SerialPort.PutLine is\n"},
      {"the same for stack and recursion",
       "stack Port.Send 4\nrecursion Ports.Send 2\n",
       "P.mta:1:7: error: Port.Send is no routine of the project; "
       "lib/Serial.Send is\n"
       "P.mta:2:11: error: Ports.Send is no routine of the project; "
       "lib/Serial.Send is; a depth applies to a recursion of the project, "
       "not to a routine outside it\n"},
      {"a depth of a routine outside the project", "recursion Delay 3\n",
       "P.mta:1:11: error: Delay is no routine of the project; a depth "
       "applies to a recursion of the project, not to a routine outside it\n"},
      {"two stack lines for a name nothing calls",
       "stack Sleep 4\nstack SLEEP 5\n",
       "P.mta:2:7: error: a second stack annotation for SLEEP; the first is "
       "on line 1\n"},
      {"a value that is a routine of the project",
       "value PutLine lib/Serial.Send\n",
       "P.mta:1:7: error: PutLine is a routine of the project; a value "
       "annotation names what is no call: a constant, a register or a "
       "variable the sources do not declare\n"
       "P.mta:1:15: error: lib/Serial.Send is a routine of the project; a "
       "value annotation names what is no call: a constant, a register or a "
       "variable the sources do not declare\n"},
      {"a value with a stack line, and a value given twice",
       "stack Timer 4\nvalue Timer Led\nvalue led\n",
       "P.mta:2:7: error: Timer has a stack annotation on line 1; a name "
       "outside the project is a routine or a value, not both\n"
       "P.mta:3:7: error: a second value annotation for led; the first is on "
       "line 2\n"},
      // Depths that disagree, where nothing reaches the recursion, are
      // listed with every other error of the file.
      {"depths that disagree with other errors",
       "stak x\nrecursion R 2\n"
       "recursion S 3\n",
       "P.mta:1:1: error: unknown keyword \"stak\"; an annotation begins "
       "with stack, recursion, calls or value, and a comment begins with '\n"
       "P.mta:3:11: error: the depth 3 of SerialPort.S disagrees with the "
       "depth 2 given on line 2 to the same recursion\n"},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh file system, so one case's annotations cannot affect another's.
    MemoryFileSystem files = project(kMain, kLib, c.annotations);
    EXPECT_EQ(run(files), std::make_pair(c.errors, 1)) << c.what;
  }
}

TEST(AnnotationsTest, ARoutineIsNamedByItsModuleAsListedOrByItsLastComponent) {
  // All four spellings, in any case, name lib/Serial.Send, so each run has no errors and the same
  // total.
  for (const char* name :
       {"lib/Serial.Send", "Serial.Send", "LIB/SERIAL.send", "Send"}) {
    MemoryFileSystem files = project("Sub Main()\n  Call Send\nEnd Sub\n", kLib,
                                     "stack " + std::string(name) + " 40\n");
    const testing::MemoryRun result =
        testing::runInMemory({"--bound", "--check", "P"}, files);
    EXPECT_EQ(result.err, "") << name;
    EXPECT_NE(result.out.find("Total:   55\nThis total is an upper bound "
                              "given the annotations of P.mta.\n"),
              std::string::npos)
        << name << result.out;
  }
}

TEST(AnnotationsTest, StaleAnnotationsAreWarnedAboutAtTheirPlace) {
  MemoryFileSystem files =
      project(kMain, kLib,
              "stack Main 40\nrecursion R 2\nstack Beep 3\nstack Sleep 1\n"
              "value Nothing Timer\nstack Lonely 12\n");
  files.add("SerialPort.bas",
            std::string(kMain) + "Sub Later()\n  x = Timer\nEnd Sub\n");
  // Stale annotations only warn, so the status stays 0. Sleep is called by nothing at all, while
  // Beep is called by Unused, which is not reached; the two get different messages.
  const auto [err, status] = run(files);
  EXPECT_EQ(status, 0);
  // The top routine's stack line is used; it gives Main's total, so the
  // calls of Main are not followed and Lonely, which only Main calls, is not
  // reached.
  EXPECT_EQ(err,
            "P.mta:2:11: warning: nothing the top routine or a task calls "
            "reaches SerialPort.R, so its depth changes nothing\n"
            "P.mta:3:7: warning: nothing the top routine or a task calls "
            "reaches Beep, so its stack size changes nothing\n"
            "P.mta:4:7: warning: nothing in the project calls Sleep, so its "
            "stack size changes nothing\n"
            "P.mta:5:7: warning: nothing in the project uses Nothing, so this "
            "value changes nothing\n"
            "P.mta:5:15: warning: nothing the top routine or a task calls uses "
            "Timer, so this value changes nothing\n"
            "P.mta:6:7: warning: nothing the top routine or a task calls "
            "reaches SerialPort.Lonely, so its stack size changes nothing\n");
}

TEST(AnnotationsTest, AStackLineOnTheTopRoutineOrATaskIsUsed) {
  // Main and the task Worker are both roots, so both stack lines are applied, and no annotation is
  // reported as unused in the JSON output.
  MemoryFileSystem files = project(
      "Dim S(1 To 50) As Byte\nSub Main()\n  CallTask \"Worker\", S\nEnd Sub\n"
      "Sub Worker()\nEnd Sub\n",
      kLib, "stack Main 20\nstack Worker 30\n");
  const testing::MemoryRun result =
      testing::runInMemory({"--bound", "--check", "--json", "P"}, files);
  EXPECT_EQ(result.err, "");
  EXPECT_NE(result.out.find("\"totalBytes\": 26,\n    \"wrapped\": false,\n    "
                            "\"bound\": \"bounded\""),
            std::string::npos)
      << result.out;
  EXPECT_EQ(result.out.find("\"used\": false"), std::string::npos);
}

TEST(AnnotationsTest, NoAnnotationBelowForANeedThatWrapped) {
  // Big's frame is 9 + 4294967290 bytes: its need wraps around.
  MemoryFileSystem files =
      project("Sub Main()\n  Call Big\nEnd Sub\n", "Sub Big(x)\nEnd Sub\n",
              "stack Big 60\n", 4294967290u);
  // The 9 frame bytes plus 4294967290 parameter bytes exceed 2^32 - 1, so the need wraps. The
  // 60-byte annotation must not be reported as falling below that wrapped need; a wrap warning is
  // expected instead.
  const auto [err, status] = run(files);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(err.find("annotation-below"), std::string::npos);
  EXPECT_EQ(err.find("needs at least"), std::string::npos) << err;
  EXPECT_NE(err.find("wrap"), std::string::npos) << err;
}

}  // namespace
}  // namespace memtally
