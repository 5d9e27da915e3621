#include "analysis/incomplete_inputs.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "analysis/pipeline.h"
#include "base/file_system.h"
#include "support/memory_run.h"

namespace memtally {
namespace {

constexpr char kMap[] =
    "RAM allocated: 10\nFORMAL PARAMETERS\nLOCAL VARIABLES\nCODE MEMORY\n";

// Main in A.bas calls nothing of B.bas, whose task T calls its Helper.
MemoryFileSystem project() {
  MemoryFileSystem files;
  files.add("P.bxp", "A.bas\nB.bas\n");
  files.add("A.bas", "Sub Main()\nEnd Sub\n");
  files.add("B.bas",
            "Sub T()\n  Helper\nEnd Sub\nSub Helper()\nEnd Sub\n"
            "Sub Start()\n  CallTask \"T\", S\nEnd Sub\n");
  files.add("P.mpp", kMap);
  return files;
}

// The status of every routine bound mode computed, by full name.
std::map<std::string, BoundStatus> statuses(MemoryFileSystem& files) {
  QuietProgress quiet;
  const std::optional<Analysis> analysis =
      analyzeProject(files, quiet, testing::fixedTime,
                     {"P", std::nullopt, 0, true, std::nullopt, {}});
  std::map<std::string, BoundStatus> found;
  for (const RoutineEntry* entry : analysis->table->entries) {
    if (entry->invocationOverhead != 0) {
      found[std::string(entry->fullName)] = entry->bound;
    }
  }
  return found;
}

// A file not read whole makes a lower bound of every total that depends on
// it: a module's problem the totals of its routines and those above them, a
// map's or a missing module's every total.
TEST(IncompleteInputsTest, TotalsThatDependOnAFileNotReadWholeAreLowerBounds) {
  constexpr BoundStatus kExact = BoundStatus::kExact;
  constexpr BoundStatus kAtLeast = BoundStatus::kAtLeast;
  struct Case {
    const char* what;
    const char* file;
    std::string text;
    std::map<std::string, BoundStatus> expected;
  };
  const Case cases[] = {
      {"read whole",
       "P.mpp",
       kMap,
       {{"A.Main", kExact}, {"B.Helper", kExact}, {"B.T", kExact}}},
      {"a cut line in B.bas",
       "B.bas",
       "Sub T()\n  Helper\nEnd Sub\nSub Helper()\n' " + std::string(600, 'x') +
           "\nEnd Sub\nSub Start()\n  CallTask \"T\", S\nEnd Sub\n",
       {{"A.Main", kExact}, {"B.Helper", kAtLeast}, {"B.T", kAtLeast}}},
      {"a map cut short",
       "P.mpp",
       "RAM allocated: 10\n",
       {{"A.Main", kAtLeast}, {"B.Helper", kAtLeast}, {"B.T", kAtLeast}}},
      {"a module missing",
       "P.bxp",
       "A.bas\nB.bas\nC.bas\n",
       {{"A.Main", kAtLeast}, {"B.Helper", kAtLeast}, {"B.T", kAtLeast}}},
  };
  for (const Case& c : cases) {
    MemoryFileSystem files = project();
    files.add(c.file, c.text);
    EXPECT_EQ(statuses(files), c.expected) << c.what;
  }
}

TEST(IncompleteInputsTest, TheBoundLineCountsTheFilesNotReadWhole) {
  MemoryFileSystem files = project();
  files.add("P.bxp", "A.bas\nB.bas\nC.bas\nD.bas\n");
  const testing::MemoryRun run = testing::runInMemory({"--bound", "P"}, files);
  EXPECT_NE(run.out.find("This total is a lower bound: it leaves out what 2 "
                         "files not read whole hold.\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.status, 0);
  // With a routine outside the project without a size too, both are said.
  files.add("A.bas", "Sub Main()\n  Delay 1\nEnd Sub\n");
  const testing::MemoryRun both = testing::runInMemory({"--bound", "P"}, files);
  EXPECT_NE(both.out.find("This total is a lower bound: it leaves out what 2 "
                          "files not read whole hold and 1 routine outside "
                          "the project without a size (Delay).\n"),
            std::string::npos)
      << both.out;
}

}  // namespace
}  // namespace memtally
