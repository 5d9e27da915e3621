// A need that exceeded 4294967295 bytes wrapped around to a small number;
// no output of the long options shows that number as a need.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/file_system.h"
#include "support/memory_run.h"

namespace memtally {
namespace {

// Main calls T, T calls Heavy, whose parameters take 4294967290 bytes:
// every total wraps to a small number (27 for the application). P.mta's
// stack line on T stands between, in bound mode.
MemoryFileSystem wrappingProject() {
  MemoryFileSystem files;
  files.add("P.bxp", "A.bas\n");
  files.add("A.bas",
            "Sub Main()\n  Call T\nEnd Sub\nSub T()\n  Call Heavy\nEnd Sub\n"
            "Sub Heavy()\nEnd Sub\n");
  files.add("P.mpp",
            "RAM allocated: 0\nFORMAL PARAMETERS\n 400 4294967290 A.Heavy.x\n"
            "LOCAL VARIABLES\nCODE MEMORY\n");
  files.add("P.mta", "stack T 100\n");
  return files;
}

TEST(WrappedNeedsTest, NoOutputShowsTheNumberANeedWrappedTo) {
  struct Case {
    std::vector<std::string> options;
    std::vector<std::string> shown;   // each somewhere in standard output
    std::vector<std::string> hidden;  // none of them anywhere in it
  };
  const Case cases[] = {
      {{"--path"},
       {"Deepest call chain from A.Main (more than 4294967295 bytes):\n",
        "  A.Heavy                              9 + 4294967290 + 0 = more than "
        "4294967295\n"},
       {"(27 bytes)", "(12 bytes)", "= 3\n"}},
      {{"--html"},
       {"<title>P.bxp needs more than 4294967295 bytes of RAM",
        "<span class=\"wrapped\" data-wrapped=\"/estimate/totalBytes\">more "
        "than 4294967295</span> bytes of RAM</h1>",
        "data-wrapped=\"totalBytes\""},
       {"needs 27", "needs at least 27", ">27</data>", ">12</data>",
        ">3</data>"}},
      {{"--json"},
       {"\"totalBytes\": 27,\n    \"wrapped\": true",
        "\"totalBytes\": 3,\n      \"wrapped\": true,"},
       {"\"wrapped\": false"}},
      {{"--dot"}, {"more than 4294967295 bytes"}, {"27 bytes", "12 bytes"}},
  };
  for (const bool bound : {false, true}) {
    for (const Case& c : cases) {
      std::vector<std::string> args = c.options;
      if (bound) args.insert(args.begin(), "--bound");
      args.push_back("P");
      MemoryFileSystem files = wrappingProject();
      const testing::MemoryRun run = testing::runInMemory(args, files);
      const std::string what = (bound ? "--bound " : "") + c.options[0];
      EXPECT_EQ(run.status, 0) << what;
      for (const std::string& text : c.shown) {
        EXPECT_NE(run.out.find(text), std::string::npos)
            << what << ": " << text;
      }
      for (const std::string& text : c.hidden) {
        EXPECT_EQ(run.out.find(text), std::string::npos)
            << what << ": " << text;
      }
    }
  }
}

}  // namespace
}  // namespace memtally
