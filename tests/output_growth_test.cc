// Outputs that must grow as the input does: projects whose chains share
// almost every step, many qualified names against many modules of the same
// last name, and bound mode over one long recursion. Each is run at three
// sizes; what is printed may at most about double with each doubling of the
// input. The time each run takes is bench/run.sh's to print (through
// memtally_growth), not a test's to judge.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/growth_projects.h"
#include "support/memory_run.h"

namespace memtally {
namespace {

using testing::GrowthCase;

bool sanitizeBuild() {
  return std::getenv("MEMTALLY_SANITIZE_BUILD") != nullptr;
}

// The bytes of standard output and standard error of a run that succeeds.
size_t outputBytes(const GrowthCase& growth, size_t n) {
  MemoryFileSystem files = growth.make(n);
  const testing::MemoryRun run = testing::runInMemory(growth.args, files);
  EXPECT_EQ(run.status, 0) << run.err.substr(0, 200);
  return run.out.size() + run.err.size();
}

// The project letter, then the options without their dashes: "C_path".
std::string caseName(const ::testing::TestParamInfo<GrowthCase>& info) {
  std::string name = info.param.args.back();
  for (size_t i = 0; i + 1 < info.param.args.size(); ++i) {
    name += "_";
    for (const char c : info.param.args[i]) {
      if (c != '-') name += c;
    }
  }
  return name;
}

class OutputGrowthTest : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(OutputGrowthTest, OutputAtMostAboutDoublesWithTheInput) {
  const GrowthCase& growth = GetParam();
  const size_t n = sanitizeBuild() ? 500 : 2000;
  size_t previous = outputBytes(growth, n);
  for (const size_t size : {2 * n, 4 * n}) {
    const size_t bytes = outputBytes(growth, size);
    // A little over twice for the wider numbers; a quadratic output grows 4x.
    EXPECT_LE(2 * bytes, 5 * previous)
        << growth.name << ": " << previous << " then " << bytes
        << " bytes at n = " << size;
    EXPECT_GT(bytes, previous) << growth.name;
    previous = bytes;
  }
}

INSTANTIATE_TEST_SUITE_P(Projects, OutputGrowthTest,
                         ::testing::ValuesIn(testing::growthCases()), caseName);

}  // namespace
}  // namespace memtally
