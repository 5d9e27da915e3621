// The --json document: what it holds beside the text report, and the rules
// of a run that writes a document.
#include "report/json_report.h"

#include <gtest/gtest.h>

#include <string>

#include "analysis/pipeline.h"
#include "base/utf8.h"
#include "support/memory_run.h"

namespace memtally {
namespace {

using testing::MemoryRun;

// Builds the in-memory project P, whose list names A.bas and Gone.bas, with only A.bas and the map
// added; Gone.bas is never added, so every run on it has a module that cannot be opened, which is
// where the "Can't open" lines, the module-missing reasons and the cannotCheck verdicts below come
// from.
MemoryFileSystem project(const std::string& module, const std::string& map) {
  MemoryFileSystem files;
  files.add("P.bxp", "A.bas\nGone.bas\n");
  files.add("A.bas", module);
  files.add("P.mpp", map);
  return files;
}

constexpr char kModule[] =
    "Sub Main()\n  Call Helper\n  Call Main\nEnd Sub\n"
    "Private Function Helper()\n  CallTask \"Worker\", S\nEnd Function\n"
    "Sub Worker()\nEnd Sub\n";
// The fourth line names a routine with a byte that is not UTF-8 and that no module defines, so the
// document reads it as Latin-1 and lists it as unused, and --check warns of it at P.mpp:4:6 with
// the byte written escaped.
constexpr char kMap[] =
    "RAM allocated: 20\nFORMAL PARAMETERS\n 1 3 A.Helper.x\n"
    " 1 4 A.Caf\xe9.y\nLOCAL VARIABLES\nCODE MEMORY\n";

// Runs --json with -u and checks that the document is the whole of standard output and valid UTF-8
// throughout, while the open failure goes to standard error, twice, and the status stays 0.
TEST(JsonReportTest, DocumentAloneOnStandardOutputWithEveryNameWhole) {
  MemoryFileSystem files = project(kModule, kMap);
  const MemoryRun run = testing::runInMemory({"--json", "-u", "P"}, files);
  EXPECT_EQ(run.status, 0);
  // rfind from position 0 matches only at the start, so any byte written before the document makes
  // this fail.
  EXPECT_EQ(run.out.rfind("{\n  \"$schema\": \"", 0), 0u) << run.out;
  EXPECT_TRUE(isValidUtf8(run.out));
  EXPECT_EQ(run.err,
            "Can't open the BasicX module \"Gone.bas\".\n"
            "Can't open the BasicX module \"Gone.bas\".\n");
  // Each fragment is matched verbatim, indentation and line breaks included, so a change to the
  // layout breaks these as surely as a change to a value; the timestamp comes from
  // testing::fixedTime.
  for (const char* expected : {
           "\"analyzed\": \"2026-12-09T07:05:03+00:00\"",
           "{\n      \"file\": \"Gone.bas\",\n      \"name\": \"Gone\",\n"
           "      \"opened\": false\n    }",
           // A byte that is not UTF-8 reads as Latin-1.
           "\"name\": \"A.Caf\xc3\xa9\"",
           "\"kind\": \"function\",\n      \"private\": true",
           "\"calls\": [\"A.Helper\", \"A.Main\"],\n"
           "      \"cutCalls\": [\"A.Main\"]",
           "\"file\": null,\n      \"line\": null",
           "\"tasks\": [\n    {\n      \"routine\": \"A.Worker\",\n"
           "      \"stackBytes\": 15\n    }\n  ]",
           "\"unused\": [\n    \"A.Caf\xc3\xa9\"\n  ]",
           "\"kind\": \"recursion\",\n      \"message\": \"recursion: A.Main "
           "calls itself; the call counts 0 bytes\"",
       }) {
    EXPECT_NE(run.out.find(expected), std::string::npos) << expected;
  }
  // Without --budget there is no verdict in the document.
  EXPECT_EQ(run.out.find("\"budget\""), std::string::npos);
}

// Asks for --check, a 40-byte budget, --path and --json, with a surplus -d after the project name;
// the status is 2 although the 47-byte estimate is above 40, because the verdict is cannotCheck
// rather than exceeded.
TEST(JsonReportTest, BudgetAndCheckKeepTheirStatusAndMessages) {
  MemoryFileSystem files = project(kModule, kMap);
  const MemoryRun run = testing::runInMemory(
      {"--check", "--budget=40", "--path", "--json", "P", "-d"}, files);
  // Across these tests 0 is a finished run, 1 a run that stops on its arguments or inputs with
  // nothing on standard output, and 2 a budget that cannot be checked.
  EXPECT_EQ(run.status, 2);
  // The module that could not be opened leaves the estimate unproven, so
  // the gate cannot say that it exceeds the budget.
  EXPECT_NE(
      run.out.find(
          "\"budget\": {\n    \"bytes\": 40,\n    \"verdict\": "
          "\"cannotCheck\",\n"
          "    \"exceeded\": false,\n"
          "    \"cannotCheck\": \"the module \\\"Gone.bas\\\" could not be "
          "opened; "
          "its routines and calls are not counted\",\n"
          "    \"reasons\": [\n"
          "      {\"kind\": \"module-missing\", \"text\": \"the module "
          "\\\"Gone.bas\\\" could not be opened; its routines and calls are "
          "not "
          "counted\", \"file\": \"P.bxp\", \"line\": 2, \"column\": 1},\n"
          "      {\"kind\": \"task-stack-unchecked\", \"text\": \"The stack of "
          "task A.Worker cannot be checked: no array S is declared\", "
          "\"file\": \"A.bas\", \"line\": 6, \"column\": 3}\n"
          "    ]\n  }\n}\n"),
      std::string::npos)
      << run.out;
  // The byte that the document reads as Latin-1 is no UTF-8, and --check
  // writes it escaped.
  EXPECT_EQ(
      run.err,
      "Can't open the BasicX module \"Gone.bas\".\n"
      "Can't open the BasicX module \"Gone.bas\".\n"
      "P.bxp:2:1: warning: the module \"Gone.bas\" could not be opened; its "
      "routines and calls are not counted\n"
      "A.bas:6:3: warning: the stack of task A.Worker cannot be checked: "
      "no array S is declared\n"
      "P.mpp:4:6: warning: the map names A.Caf\\xe9, which no module "
      "defines\n"
      "A.bas:3:8: warning: recursion: A.Main calls itself; the call counts "
      "0 bytes\n"
      "Estimated RAM use of 47 bytes against the budget of 40 bytes cannot "
      "be checked: 1 reason follows.\n"
      "P.bxp:2:1: The estimate cannot be checked: the module \"Gone.bas\" "
      "could not be opened; its routines and calls are not counted.\n"
      "A.bas:6:3: The stack of task A.Worker cannot be checked: no array S "
      "is declared.\n"
      "Superfluous option \"-d\" ignored.\n");
}

// Every case ends with status 1, an empty standard output and exactly one line on standard error,
// whether the options clash, are unknown, lack a value, name no project file, or a module line is
// too long.
TEST(JsonReportTest, FailedRunsLeaveStandardOutputEmpty) {
  struct Case {
    std::vector<std::string> args;
    std::string module;
    std::string err;
  };
  // A module with a line of 515 characters, longer than the reader accepts, as the expected
  // message of the last case shows.
  const std::string overlong =
      "Sub Main()\n" + std::string(510, 'x') + "_more\n";
  const Case cases[] = {
      {{"--json", "--dot", "P"},
       kModule,
       "Options --json and --dot cannot be combined.\n"},
      {{"--dot", "-x", "P"}, kModule, "Unrecognized option - \"-x\".\n"},
      {{"--json", "--budget"},
       kModule,
       "Missing byte count for option --budget.\n"},
      {{"--json", "Nope"},
       kModule,
       "Can't open the BasicX project file \"Nope.bxp\".\n"},
      // The overlong-line message of the text report goes to standard error.
      {{"--dot", "P"},
       overlong,
       "Line exceeded maximum length at line 1 of module \"A.bas\"\n"},
  };
  // Each case gets a fresh project with its own module, so no case sees files that another
  // changed.
  for (const Case& c : cases) {
    MemoryFileSystem files = project(c.module, kMap);
    const MemoryRun run = testing::runInMemory(c.args, files);
    // c.args[1] labels the case in a failure message; every case has at least two arguments, so
    // the index stays in range.
    EXPECT_EQ(run.status, 1) << c.args[1];
    EXPECT_EQ(run.out, "") << c.args[1];
    EXPECT_EQ(run.err, c.err) << c.args[1];
  }
}

// -tNone asks for a top routine that does not exist; the document is still written, with a null
// estimate and no chains, and the status stays 0.
TEST(JsonReportTest, MissingTopRoutineStillGivesTheDocument) {
  MemoryFileSystem files = project(kModule, kMap);
  const MemoryRun run = testing::runInMemory({"--json", "-tNone", "P"}, files);
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("\"estimate\": null,"), std::string::npos);
  // Below, the last 28 bytes of standard error, the length of the not-found message with its
  // newline, must be exactly that message.
  EXPECT_NE(run.out.find("\"chains\": [],"), std::string::npos);
  EXPECT_EQ(run.err.substr(run.err.size() - 28),
            "No public None() sub found.\n");
}

// The document says why its estimate is null, and everything else standard
// error says, in the same order, the lines after the document included.
TEST(JsonReportTest, MessagesSayWhatStandardErrorSays) {
  // Combines --check, --json, a budget, a missing top routine and a surplus argument so that every
  // kind of message appears in one run.
  MemoryFileSystem files = project(kModule, kMap);
  const MemoryRun run = testing::runInMemory(
      {"--check", "--json", "--budget=40", "-tNone", "P", "extra"}, files);
  // With a null estimate the budget cannot be checked, so the status is 2 where the same run
  // without --budget gives 0.
  EXPECT_EQ(run.status, 2);
  // The quote marks appear as \" because the text sits inside a JSON string; standard error prints
  // the same message with plain quotes.
  const std::string gone = "Can't open the BasicX module \\\"Gone.bas\\\".";
  // The list holds the open failures, the not-found message, the two budget lines and the surplus
  // argument in the order standard error prints them; the --check warnings are not in it, and no
  // task-stack reason appears.
  const std::string expected =
      "  \"messages\": [\n"
      "    {\"kind\": \"module-missing\", \"text\": \"" +
      gone +
      "\"},\n"
      "    {\"kind\": \"module-missing\", \"text\": \"" +
      gone +
      "\"},\n"
      "    {\"kind\": \"top-not-found\", \"text\": \"No public None() sub "
      "found.\"},\n"
      "    {\"kind\": \"budget-unchecked\", \"text\": \"Estimated RAM use "
      "unknown: the budget of 40 bytes cannot be checked.\"},\n"
      "    {\"kind\": \"budget-unchecked\", \"text\": \"P.bxp:2:1: The "
      "estimate cannot be checked: the module \\\"Gone.bas\\\" could not be "
      "opened; its routines and calls are not counted.\"},\n"
      // The task start stands in A.Helper, which no computation reached
      // with -tNone: it cannot run, and the gate does not wait for it.
      "    {\"kind\": \"surplus-argument\", \"text\": \"Superfluous option "
      "\\\"extra\\\" ignored.\"}\n"
      "  ],\n";
  EXPECT_NE(run.out.find(expected), std::string::npos) << run.out;
  // Each of them is a line of standard error; the warnings come between.
  EXPECT_EQ(run.err.find("Can't open the BasicX module \"Gone.bas\".\n"), 0u);
  // The --check warnings follow the not-found message directly, so on standard error they come
  // between the messages of the document rather than after all of them.
  EXPECT_NE(run.err.find("No public None() sub found.\nP.bxp:2:1: warning:"),
            std::string::npos);
  // 36 is the length of the surplus-argument line with its newline, so standard error must end
  // with it.
  EXPECT_EQ(run.err.substr(run.err.size() - 36),
            "Superfluous option \"extra\" ignored.\n");
}

}  // namespace
}  // namespace memtally

namespace memtally {
namespace {

// Main calls Heavy. Main's own total wraps when it has 4294967272 local
// bytes; when Heavy, two calls down, has 4294967290, Heavy's total wraps and
// its callers' totals, small and exact sums in themselves, are wrong too.
TEST(JsonReportTest, WrappedEstimateNeverPassesTheGate) {
  // Runs the shallow case, where Main's own locals are huge, and the deep case, where Heavy's are
  // two calls below Main, each through the text report and the JSON document.
  for (const bool deep : {false, true}) {
    MemoryFileSystem files;
    files.add("W.bxp", "W.bas\n");
    files.add("W.bas", deep ? "Sub Main()\n  Mid\nEnd Sub\nSub Mid()\n  Heavy\n"
                              "End Sub\nSub Heavy()\nEnd Sub\n"
                            : "Sub Main()\n  Heavy\nEnd Sub\nSub Heavy()\n"
                              "End Sub\n");
    // The single LOCAL VARIABLES line gives one routine a local whose size lies just under
    // 4294967295, the largest total the estimate can hold, so adding the frame overheads carries
    // the total past it.
    files.add("W.mpp", std::string("RAM allocated: 0\nFORMAL PARAMETERS\n"
                                   "LOCAL VARIABLES\n1 ") +
                           (deep ? "4294967290 W.Heavy" : "4294967272 W.Main") +
                           ".x\nCODE MEMORY\n");
    const testing::MemoryRun text =
        testing::runInMemory({"--budget=100", "W"}, files);
    // Status 2 in both cases: a wrapped total is reported as not checkable rather than compared
    // with the budget of 100, which its small wrapped value could otherwise pass.
    EXPECT_EQ(text.status, 2) << deep;
    EXPECT_NE(text.err.find("cannot be checked: the estimate exceeds "
                            "4294967295 bytes and wrapped around.\n"),
              std::string::npos)
        << text.err;
    // The document gives the same reason, without the final period, and never sets exceeded.
    const testing::MemoryRun json =
        testing::runInMemory({"--json", "--budget=100", "W"}, files);
    EXPECT_EQ(json.status, 2);
    EXPECT_NE(json.out.find("\"verdict\": \"cannotCheck\",\n    "
                            "\"exceeded\": false,\n    \"cannotCheck\": \"the "
                            "estimate exceeds 4294967295 bytes and wrapped "
                            "around\""),
              std::string::npos)
        << json.out;
  }
}

}  // namespace
}  // namespace memtally

namespace memtally {
namespace {

// Main calls Digits, which calls itself, and Blink, which calls the
// external Delay of 12 bytes; the task Worker calls Ping and Pong, which
// call each other without a depth, and PutPin, whose size is not known.
MemoryFileSystem boundProject() {
  MemoryFileSystem files;
  files.add("P.bxp", "A.bas\n");
  files.add("A.bas",
            "Dim S(1 To 40) As Byte\n"
            "Sub Main()\n  Call Digits(1)\n  Call Blink\n"
            "  CallTask \"Worker\", S\nEnd Sub\n"
            "Sub Digits(ByVal N As Integer)\n  Call Digits(N)\nEnd Sub\n"
            "Sub Blink()\nEnd Sub\n"
            "Sub Worker()\n  Call Ping\nEnd Sub\n"
            "Sub Ping()\n  Call Pong\nEnd Sub\n"
            "Sub Pong()\n  Call Ping\nEnd Sub\n");
  // The map gives Digits a 2-byte parameter N, which makes its frame 11 bytes against the 9 of
  // Blink, which has no parameters or locals.
  files.add("P.mpp",
            "RAM allocated: 0\nFORMAL PARAMETERS\n 1 2 A.Digits.N\n"
            "LOCAL VARIABLES\nCODE MEMORY\n");
  // Each annotation line sets one fact: Digits recurses at most 3 deep, Blink calls the external
  // Delay, Delay takes 12 bytes, and Worker calls PutPin, which gets no stack line and so stays
  // without a size.
  files.add("P.mta",
            "recursion A.Digits 3\ncalls A.Blink Delay\nstack Delay 12\n"
            "calls A.Worker PutPin\n");
  return files;
}

// Main's total is 15 plus the larger of Digits at 3 x 11 = 33 and Blink at 9 + 12 = 21, so 48, and
// it is bounded because nothing below Main lacks a size or a depth.
TEST(JsonReportTest, BoundModeSaysEveryBoundAndWhatItCameFrom) {
  MemoryFileSystem files = boundProject();
  // The status is 0 even though Worker's need is only a lower bound; bound mode reports it rather
  // than failing.
  const MemoryRun run = testing::runInMemory({"--json", "--bound", "P"}, files);
  EXPECT_EQ(run.status, 0) << run.err;
  // Worker's need is atLeast because PutPin has no size and Ping and Pong recurse without a depth;
  // that recursion counts its largest frame once, 9 bytes for Ping, and spareBytes and fits stay
  // null.
  for (const char* expected : {
           "\"memtally\": \"0.7\",\n  \"mode\": \"bound\",\n"
           "  \"annotationFile\": \"P.mta\",\n",
           // Main: 15 and the larger of Digits (3 x 11) and Blink (9 + 12).
           "\"totalBytes\": 48,\n    \"wrapped\": false,\n"
           "    \"bound\": \"bounded\",\n"
           "    \"leftOut\": null\n  },",
           "\"name\": \"A.Blink\"",
           "\"totalBytes\": 21,\n      \"wrapped\": false,\n"
           "      \"bound\": \"bounded\",\n"
           "      \"worstCallee\": null,\n      \"worstExternal\": \"Delay\",\n"
           "      \"recursion\": null,",
           "\"totalBytes\": 33,\n      \"wrapped\": false,\n"
           "      \"bound\": \"bounded\",\n"
           "      \"worstCallee\": null,\n      \"worstExternal\": null,\n"
           "      \"recursion\": 0,",
           "\"routine\": \"A.Worker\",\n      \"stackBytes\": 24,\n"
           "      \"bound\": \"atLeast\"\n",
           // The need of Worker leaves out PutPin and the recursion of Ping
           // and Pong.
           "\"neededBytes\": 24,\n      \"bound\": \"atLeast\",\n"
           "      \"leftOut\": {\n"
           "        \"routinesWithoutSize\": {\"count\": 1, \"first\": "
           "[\"PutPin\"]},\n"
           "        \"unknownNames\": {\"count\": 0, \"first\": []},\n"
           "        \"recursionsWithoutDepth\": {\"count\": 1, \"first\": "
           "[\"A.Ping\"]},\n"
           "        \"fileNotReadWhole\": false,\n"
           "        \"countsComplete\": true\n      },\n"
           "      \"spareBytes\": null,\n      \"fits\": null,",
           "\"from\": \"A.Main\",\n      \"totalBytes\": 48,\n"
           "      \"wrapped\": false,\n"
           "      \"bound\": \"bounded\",\n      \"steps\": [\n"
           "        {\"kind\": \"frame\", \"routine\": \"A.Main\", "
           "\"overheadBytes\": 15, \"paramBytes\": 0, \"localBytes\": 0, "
           "\"frameBytes\": 15, \"bytes\": 15},\n"
           "        {\"kind\": \"recursion\", \"routine\": \"A.Digits\", "
           "\"recursion\": 0, \"depth\": 3, \"largestFrameBytes\": 11, "
           "\"extraBytes\": 0, \"bytes\": 33}\n      ]",
           "{\"kind\": \"recursion\", \"routine\": \"A.Ping\", \"recursion\": "
           "1, "
           "\"depth\": null, \"largestFrameBytes\": 9, \"extraBytes\": 0, "
           "\"bytes\": 9}",
           "\"recursions\": [\n    {\n      \"members\": [\"A.Digits\"],\n"
           "      \"depth\": 3,\n      \"largestFrameBytes\": 11,\n"
           "      \"outsideBytes\": 0,\n      \"worstOutside\": null,\n"
           "      \"worstExternal\": null,\n      \"totalBytes\": 33,\n"
           "      \"bound\": \"bounded\"\n    },\n"
           "    {\n      \"members\": [\"A.Ping\", \"A.Pong\"],\n"
           "      \"depth\": null,",
           "\"externalCalls\": [\n    {\n      \"name\": \"Delay\",\n"
           "      \"stackBytes\": 12,\n      \"reached\": true,\n"
           "      \"callers\": [\"A.Blink\"],\n"
           "      \"sites\": [\n        {\"file\": \"P.mta\", \"line\": 2, "
           "\"column\": 15}\n      ]\n    },\n"
           "    {\n      \"name\": \"PutPin\",\n      \"stackBytes\": null,",
           "\"kind\": \"calls\",\n      \"name\": \"A.Blink\",\n"
           "      \"value\": null,\n      \"callees\": [\"Delay\"],\n"
           "      \"used\": true\n",
           "\"kind\": \"stack\",\n      \"name\": \"Delay\",\n"
           "      \"value\": 12,\n      \"used\": true\n",
       }) {
    EXPECT_NE(run.out.find(expected), std::string::npos) << expected;
  }
}

// A classic document says its mode and nothing of bound mode's.
TEST(JsonReportTest, ClassicDocumentSaysItsModeOnly) {
  // The same project without --bound: the document names classic mode and the project file, and
  // none of the keys that only bound mode writes.
  MemoryFileSystem files = boundProject();
  const MemoryRun run = testing::runInMemory({"--json", "P"}, files);
  EXPECT_NE(run.out.find("\"memtally\": \"0.7\",\n  \"mode\": \"classic\",\n"
                         "  \"project\": \"P.bxp\",\n"),
            std::string::npos);
  // Any of these keys showing up in a classic document fails the test, so code shared between the
  // modes must keep them out.
  for (const char* absent :
       {"\"bound\"", "\"kind\": \"frame\"", "\"annotationFile\"",
        "\"recursions\"", "\"externalCalls\"", "\"worstExternal\""}) {
    EXPECT_EQ(run.out.find(absent), std::string::npos) << absent;
  }
}

// The sites of an external routine's calls name their module's file.
TEST(JsonReportTest, ExternalCallSitesNameTheirModuleFile) {
  // Gone.bas is listed first, so A.bas is the second module; the site {1, 11, 3} recorded below is
  // expected to name A.bas, so the unopened module still keeps its place in the order.
  MemoryFileSystem files = boundProject();
  files.add("P.bxp", "Gone.bas\nA.bas\n");
  QuietProgress quiet;
  // Runs the analysis directly rather than through runInMemory, so that an external call can be
  // recorded on its result before the report is written.
  std::optional<Analysis> analysis =
      analyzeProject(files, quiet, testing::fixedTime,
                     {"P", std::nullopt, 0, true, std::nullopt, {}});
  ASSERT_TRUE(analysis.has_value());
  // Taken by reference so that the records below change the analysis that writeJsonReport reads.
  BoundFacts& bound = analysis->bound;
  const RoutineEntry* blink =
      lookupOrAddRoutine(*analysis->table, "A", "Blink", false);
  ASSERT_NE(blink, nullptr);
  bound.externals.record(*blink, "Debug.Print", CallSite{1, 11, 3});
  bound.externals.record(*blink, "Debug.Print", CallSite{1, 12, 3});
  StringConsole console;
  // The report goes to a StringConsole, whose standard-output text is searched below.
  writeJsonReport(console, *analysis, std::nullopt);
  EXPECT_NE(console.stdoutText().find(
                "\"name\": \"Debug.Print\",\n      \"stackBytes\": null,\n"
                "      \"reached\": false,\n      \"callers\": [\"A.Blink\"],\n"
                "      \"sites\": [\n"
                "        {\"file\": \"A.bas\", \"line\": 11, \"column\": 3}\n"
                "      ]\n"),
            std::string::npos)
      << console.stdoutText();
}

}  // namespace
}  // namespace memtally

namespace memtally {
namespace {

// Every task start says what to write for its array: the same fix for each
// start on it, safe with its span, or manual with its reason; a margin adds
// the document's stackMargin and each start's requiredBytes.
TEST(JsonReportTest, TaskStartsCarryTheFixOfTheirArray) {
  // S holds 4 bytes and T, with two dimensions, 9 by the delta below; Worker needs 15 bytes, and S
  // is started twice.
  MemoryFileSystem files;
  files.add("P.bxp", "A.bas\n");
  files.add("A.bas",
            "Dim S(1 To 4) As Byte\nDim T(2, 2) As Byte\nSub Main()\n"
            "  CallTask \"Worker\", S\n  CallTask \"Worker\", T\n"
            "  CallTask \"Worker\", S\nEnd Sub\nSub Worker()\nEnd Sub\n");
  files.add("P.mpp", "RAM allocated: 0\n");
  const MemoryRun run = testing::runInMemory({"--json", "P"}, files);
  // The fix for S replaces the "4" at columns 12 to 13 with "15", and deltaBytes is 15 - 4 = 11.
  const std::string safe =
      "\"problem\": null,\n      \"fix\": {\n"
      "        \"file\": \"A.bas\",\n        \"line\": 1,\n"
      "        \"column\": 12,\n        \"endColumn\": 13,\n"
      "        \"replacement\": \"15\",\n"
      "        \"declaration\": \"Dim S(1 To 15) As Byte\",\n"
      "        \"requiredBytes\": 15,\n        \"deltaBytes\": 11,\n"
      "        \"applicability\": \"safe\",\n        \"reason\": null\n"
      "      }\n";
  const size_t first = run.out.find(safe);
  EXPECT_NE(first, std::string::npos) << run.out;
  // Both starts on S must carry the same fix, so the second search begins just past the first
  // match.
  EXPECT_NE(run.out.find(safe, first + 1), std::string::npos);
  // T cannot take a one-number fix because it has two dimensions, so its fix is manual with no
  // columns or text, and deltaBytes is 15 - 9 = 6.
  EXPECT_NE(run.out.find("\"column\": null,\n        \"endColumn\": null,\n"
                         "        \"replacement\": null,\n"
                         "        \"declaration\": null,\n"
                         "        \"requiredBytes\": 15,\n"
                         "        \"deltaBytes\": 6,\n"
                         "        \"applicability\": \"manual\",\n"
                         "        \"reason\": \"it has 2 dimensions\"\n"),
            std::string::npos)
      << run.out;
  // Without a margin the document has no stackMargin key, and no task start has a requiredBytes of
  // its own between neededBytes and spareBytes.
  EXPECT_EQ(run.out.find("\"stackMargin\""), std::string::npos);
  EXPECT_EQ(run.out.find("\"requiredBytes\": 15,\n      \"spareBytes\""),
            std::string::npos);
  // A 10% margin raises the 15 needed bytes to 17, 16.5 rounded up, and S's 4 bytes leave 4 - 17 =
  // -13 spare.
  const MemoryRun margin =
      testing::runInMemory({"--json", "--stack-margin=10%", "P"}, files);
  EXPECT_NE(margin.out.find("\"stackMargin\": {\"percent\": 10},\n"
                            "  \"taskStarts\": ["),
            std::string::npos);
  EXPECT_NE(margin.out.find("\"neededBytes\": 15,\n"
                            "      \"requiredBytes\": 17,\n"
                            "      \"spareBytes\": -13,"),
            std::string::npos)
      << margin.out;
}

}  // namespace
}  // namespace memtally

namespace memtally {
namespace {

// Bound mode lists the names that are neither declared nor routines beside
// the routines outside the project, and each value annotation by its name.
TEST(JsonReportTest, UnknownNamesAndValueAnnotationsAreListed) {
  // Timer is neither declared nor a routine, Led and Register are declared by the value
  // annotation, and Delay is a routine outside the project without a size.
  MemoryFileSystem files;
  files.add("P.bxp", "A.bas\n");
  files.add("A.bas",
            "Sub Main()\n  Dim t: t = Timer + Led + Register.PortB\n"
            "  Delay 1\nEnd Sub\n");
  files.add("P.mpp",
            "RAM allocated: 0\nFORMAL PARAMETERS\nLOCAL VARIABLES\n"
            "CODE MEMORY\n");
  // One annotation line declares both names as values, so neither is listed as unknown and each
  // gets its own entry with a null value.
  files.add("P.mta", "value Led Register\n");
  const MemoryRun run = testing::runInMemory({"--json", "--bound", "P"}, files);
  for (const char* expected : {
           "\"externalCalls\": [\n    {\n      \"name\": \"Delay\",\n"
           "      \"stackBytes\": null,\n      \"reached\": true,\n"
           "      \"callers\": [\"A.Main\"],\n"
           "      \"sites\": [\n        {\"file\": \"A.bas\", \"line\": 3, "
           "\"column\": 3}\n      ]\n    }\n  ],\n"
           "  \"unknownNames\": [\n    {\n      \"name\": \"Timer\",\n"
           "      \"reached\": true,\n"
           "      \"sites\": [\n        {\"file\": \"A.bas\", \"line\": 2, "
           "\"column\": 14}\n      ]\n    }\n  ],\n",
           "\"kind\": \"value\",\n      \"name\": \"Led\",\n"
           "      \"value\": null,\n      \"used\": true\n",
           "\"column\": 1,\n      \"kind\": \"value\",\n"
           "      \"name\": \"Register\",\n      \"value\": null,\n"
           "      \"used\": true\n",
           "\"bound\": \"atLeast\",\n    \"leftOut\": {\n"
           "      \"routinesWithoutSize\": {\"count\": 1, \"first\": "
           "[\"Delay\"]},\n"
           "      \"unknownNames\": {\"count\": 1, \"first\": [\"Timer\"]},\n",
       }) {
    // Printing the whole document beside each missing fragment shows where the layout differs.
    EXPECT_NE(run.out.find(expected), std::string::npos) << expected << run.out;
  }
}

}  // namespace
}  // namespace memtally
