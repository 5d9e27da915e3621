/*
 * Tests readProjectFile, which reads a BasicX project file from a LineReader, prints a module line
 * for each listed name and scans each module into a RoutineTable. Project holds an in-memory file
 * system, a console that keeps its text, progress that reports to it, and the sinks handed over
 * through records(). The tests check what is printed and in what order, how names are trimmed and
 * split, which routines and calls end up in the table, and that a project file that cannot be
 * rewound stops the run.
 */
#include "scan/project_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fatal.h"
#include "base/options.h"
#include "report/console_progress.h"
#include "support/pipe_file.h"
#include "support/run_tool.h"

namespace memtally {
namespace {

using Names = std::vector<std::string>;

// A project file and its modules held in memory.
struct Project {
  MemoryFileSystem files;
  StringConsole console;
  // Built from console, so console must be declared before it, since members are initialised in
  // declaration order.
  ReportProgress progress{console};
  RoutineTable table;
  WarningLog warnings;
  CallSites sites;
  ProjectDeclarations declarations;
  std::vector<TaskStart> taskStarts;

  // Gathers the fixture's warning log, the project file name, call sites, declarations and task
  // starts into the form readProjectFile takes.
  ProjectRecords records() {
    return {warnings, "P.bxp", sites, declarations, taskStarts};
  }

  void read(const std::string& projectText, int options = 0) {
    LineReader project(projectText);
    readProjectFile(table, files, progress, project, options, records());
    std::string rest;
    // Reading stops only at the end of the project text, so no further line of up to 79 characters
    // may remain.
    EXPECT_FALSE(project.readLine(rest, 79)) << "project file not at its end";
  }

  Names fullNames() {
    // Puts the table in its own order first, so the expected lists below follow that order rather
    // than the order of scanning.
    ensureRoutineOrder(table);
    Names names;
    for (const RoutineEntry* entry : table.entries) {
      names.emplace_back(entry->fullName);
    }
    return names;
  }

  Names calls(const char* module, const char* routine) {
    Names names;
    const RoutineEntry* entry =
        lookupOrAddRoutine(table, module, routine, false);
    if (entry == nullptr) return {"<no such routine>"};
    if (entry->calls) {
      for (const RoutineEntry* callee : entry->calls->items) {
        names.emplace_back(callee->fullName);
      }
    }
    return names;
  }
};

std::string moduleLine(const std::string& name) {
  return "  Module: \"" + name + "\"\n";
}

std::string cannotOpen(const std::string& name) {
  return "Can't open the BasicX module \"" + name + "\".\n";
}

TEST(ProjectReaderTest, EmptyAndBlankProjectsScanNothing) {
  for (const char* text : {"", "\n", "  \n\t\n \r\n", "\n\n\n   "}) {
    Project project;
    project.read(text);
    // Blank lines, lines of white space alone and a last line without a newline print nothing and
    // add no routine.
    EXPECT_EQ(project.console.bothText(), "") << text;
    EXPECT_EQ(project.table.count(), 0) << text;
  }
}

TEST(ProjectReaderTest, NamesLoseTrailingWhiteSpaceAndKeepLeadingBlanks) {
  Project project;
  project.files.add("A.bas", "Sub A()\nEnd Sub\n");
  project.files.add("  Main.bas", "Sub Main()\nEnd Sub\n");
  project.files.add("B.bas", "Sub B()\nEnd Sub\n");
  project.read("A.bas \t\r\n\n \t \n  Main.bas\n\t\nB.bas\t");
  EXPECT_EQ(project.console.stderrText(), "");
  EXPECT_EQ(
      project.console.stdoutText(),
      moduleLine("A.bas") + moduleLine("  Main.bas") + moduleLine("B.bas"));
  // Trailing spaces, tabs and carriage returns are cut off, while leading blanks stay part of the
  // file name and so of the module name.
  EXPECT_EQ(project.fullNames(), (Names{"A.A", "B.B", "  Main.Main"}));
}

TEST(ProjectReaderTest, LinesAreReadSeventyNineCharactersAtATime) {
  const std::string first(79, 'a');
  const std::string second = std::string(20, 'b') + "c";
  Project project;
  project.files.add(first, "Sub One()\nEnd Sub\n");
  project.files.add(second, "Sub Two()\nEnd Sub\n");
  // A 100-character line gives two names, its first 79 characters and the other 21, while a line
  // of exactly 79 characters gives one name and no empty one; the third name scans the first file
  // again and adds no routine.
  project.read(first + second + "\n" + first + "\n");
  EXPECT_EQ(project.console.bothText(),
            moduleLine(first) + moduleLine(second) + moduleLine(first));
  EXPECT_EQ(project.fullNames(), (Names{first + ".One", second + ".Two"}));
}

TEST(ProjectReaderTest, ModuleLinesAndMessagesComeInProjectOrder) {
  Project project;
  project.files.add("A.bas", "Sub A()\nEnd Sub\n");
  project.files.add("C.bas", "Sub C()\nEnd Sub\n");
  project.read("A.bas\nGone.bas\nC.bas\n");
  // A missing module is reported before any module line, as the list is first gone through once,
  // and again after its own module line in the pass that prints them.
  EXPECT_EQ(project.console.bothText(),
            cannotOpen("Gone.bas") + moduleLine("A.bas") +
                moduleLine("Gone.bas") + cannotOpen("Gone.bas") +
                moduleLine("C.bas"));
  EXPECT_EQ(project.fullNames(), (Names{"A.A", "C.C"}));
}

TEST(ProjectReaderTest, CallsResolveToModulesListedLater) {
  Project project;
  project.files.add("Main.bas",
                    "Sub Main()\n  Call Send(1)\n  Call Main2\nEnd Sub\n");
  project.files.add("Serial.bas", "Public Sub Send(b)\nEnd Sub\n");
  project.read("Main.bas\r\nSerial.bas\r\n");
  // Send is found although Serial is listed after Main, and the call to Main2, which nothing
  // defines, is not recorded.
  EXPECT_EQ(project.calls("Main", "Main"), Names{"Serial.Send"});
  EXPECT_EQ(lookupOrAddRoutine(project.table, "Serial", "Send", false)->flags,
            ROUTINE_DEFINED);
}

TEST(ProjectReaderTest, OptionsReachTheModuleScanner) {
  Project project;
  project.files.add("M.bas", "Sub A()\n  B\nEnd Sub\nSub B()\nEnd Sub\n");
  // Given these options, the scanner fills in a callers list for B.
  project.read("M.bas\n", OPT_CALLERS | OPT_DETAIL);
  const RoutineEntry* b = lookupOrAddRoutine(project.table, "M", "B", false);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(b->callers, nullptr);
  EXPECT_EQ(b->callers->count(), 1);
}

TEST(ProjectReaderTest, ModuleListedTwiceIsScannedTwiceWithoutDuplicates) {
  Project project;
  project.files.add("M.bas", "Sub A()\n  A : B\nEnd Sub\nSub B()\nEnd Sub\n");
  project.read("M.bas\nM.bas\n");
  EXPECT_EQ(project.console.bothText(),
            moduleLine("M.bas") + moduleLine("M.bas"));
  EXPECT_EQ(project.fullNames(), (Names{"M.A", "M.B"}));
  // "A : B" holds two statements, so A calls itself and B; scanning the module twice adds no
  // second routine and no second call.
  EXPECT_EQ(project.calls("M", "A"), (Names{"M.A", "M.B"}));
}

TEST(ProjectReaderTest, ByteOrderMarkIsNotPartOfTheFirstModuleName) {
  Project project;
  project.files.add("Main.bas", "Sub Main()\nEnd Sub\n");
  // The UTF-8 byte order mark before the first name is dropped, and so is the carriage return.
  project.read("\xEF\xBB\xBFMain.bas\r\n");
  EXPECT_EQ(project.console.bothText(), moduleLine("Main.bas"));
  EXPECT_EQ(project.fullNames(), Names{"Main.Main"});
}

TEST(ProjectReaderTest, ProjectFileThatCannotBeRewoundIsFatal) {
  // Read once, a pipe cannot give the module list a second time; a calls
  // pass over nothing would record no call and give a wrong estimate.
  Project project;
  project.files.add("Main.bas", "Sub Main()\n  Helper\nEnd Sub\n");
  std::FILE* pipe = testing::pipeHolding("Main.bas\n");
  ASSERT_NE(pipe, nullptr);
  LineReader projectFile(pipe);
  try {
    readProjectFile(project.table, project.files, project.progress, projectFile,
                    0, project.records());
    ADD_FAILURE() << "no FatalError";
  } catch (const FatalError& error) {
    // The error goes to standard error.
    EXPECT_EQ(error.message(), "Can't rewind the BasicX project file.\n");
    EXPECT_EQ(error.stream(), Stream::kErr);
  }
  // Nothing is printed, so the failure comes before any module line or open message.
  EXPECT_EQ(project.console.bothText(), "");
}

TEST(ProjectReaderTest, ToolPrintsTheModuleLinesOfAProjectOnDisk) {
  testing::TempDir dir;
  dir.write("App.bxp", "Main.bas\r\n\r\nlib/Util.bas\r\nMissing.bas\r\n");
  dir.write("Main.bas", "Public Sub Main()\r\n  Call Helper\r\nEnd Sub\r\n");
  dir.write("lib/Util.bas", "Public Sub Helper()\r\nEnd Sub\r\n");
  dir.write("App.mpp", "");
  const testing::ToolRun run = testing::runTool({"App"}, dir.path());
  const std::string modules = moduleLine("Main.bas") +
                              moduleLine("lib/Util.bas") +
                              moduleLine("Missing.bas");
  EXPECT_NE(run.out.find(modules), std::string::npos) << run.out;
  // The missing module is reported twice at the very start of standard error, once for each pass
  // over the list, while the blank line is skipped and the path in a subdirectory is kept.
  EXPECT_EQ(run.err.find(cannotOpen("Missing.bas") + cannotOpen("Missing.bas")),
            0u)
      << run.err;
}

}  // namespace
}  // namespace memtally
