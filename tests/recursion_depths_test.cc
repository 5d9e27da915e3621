// The depths of one recursion must agree wherever it is: over the whole
// program, with a stack-annotated routine's calls into its own recursion
// set aside as bound mode sets them aside.
#include "analysis/recursion_depths.h"

#include <gtest/gtest.h>

#include <string>

#include "support/memory_run.h"

namespace memtally {
namespace {

std::string errorsOf(const std::string& annotations) {
  MemoryFileSystem files;
  files.add("P.bxp", "A.bas\n");
  // Nothing calls X; X and Y call each other, Z calls itself.
  files.add("A.bas",
            "Sub Main()\nEnd Sub\nSub X()\nCall Y\nEnd Sub\n"
            "Sub Y()\nCall X\nEnd Sub\nSub Z()\nCall Z\nEnd Sub\n");
  files.add("P.mpp",
            "RAM allocated: 0\nFORMAL PARAMETERS\nLOCAL VARIABLES\n"
            "CODE MEMORY\n");
  files.add("P.mta", annotations);
  return testing::runInMemory({"--bound", "P"}, files).err;
}

TEST(RecursionDepthsTest, DepthsOfOneRecursionAgreeWhereverItIs) {
  const std::pair<const char*, std::string> cases[] = {
      {"recursion X 2\nrecursion Y 3\n",
       "P.mta:2:11: error: the depth 3 of A.Y disagrees with the depth 2 given "
       "on line 1 to the same recursion\n"},
      {"recursion Y 3\nrecursion X 3\nrecursion Z 5\n", ""},
      // Y's stack annotation closes the recursion: X and Y are in none.
      {"recursion X 2\nrecursion Y 3\nstack Y 40\n", ""},
  };
  for (const auto& [annotations, errors] : cases) {
    EXPECT_EQ(errorsOf(annotations), errors) << annotations;
  }
}

}  // namespace
}  // namespace memtally
