// Times the projects whose output and work must grow linearly with the
// input (the ones tests/output_growth_test.cc and the colliding-names test
// of tests/hostile_input_test.cc check by size and by count) at three sizes,
// and prints the processor time of each and how it grew with each doubling.
// A linear run grows about 2x; "slow" marks a doubling that took more than
// 3x the time before it and 5 ms, which a quadratic one (4x) soon passes.
//
//   memtally_growth [N]      (default 2000; the names flood takes N / 2)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "support/colliding_names.h"
#include "support/growth_projects.h"
#include "support/memory_run.h"

namespace {

using memtally::MemoryFileSystem;
namespace testing = memtally::testing;

// Processor time of one run of `args`, which another process on the machine
// does not add to, in seconds; the least of three runs. Exits when a run
// fails.
double seconds(const std::vector<std::string>& args, MemoryFileSystem& files) {
  double best = 1e9;
  for (int round = 0; round < 3; ++round) {
    const std::clock_t start = std::clock();
    const testing::MemoryRun run = testing::runInMemory(args, files);
    const double spent =
        static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    if (run.status != 0) {
      std::fprintf(stderr, "memtally_growth: %s failed: %s\n",
                   args.back().c_str(), run.err.substr(0, 200).c_str());
      std::exit(1);
    }
    best = std::min(best, spent);
  }
  return best;
}

// The options and project of a run, as typed.
std::string shown(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& arg : args) text += (text.empty() ? "" : " ") + arg;
  return text;
}

// One row: the times at n, 2n and 4n and the growth of each doubling.
void printRow(const std::string& what, const double (&times)[3]) {
  std::printf("%-52s", what.c_str());
  for (const double time : times) std::printf(" %8.1f", time * 1000);
  for (int i = 1; i < 3; ++i) {
    const bool slow = times[i] > 3 * times[i - 1] + 0.005;
    std::printf(" %5.1fx%s", times[i] / std::max(times[i - 1], 1e-6),
                slow ? " slow" : "     ");
  }
  std::printf("\n");
}

// Routine names: `count` that a table hashing under the known key would keep
// in one bucket, or as many ordinary ones.
std::vector<std::string> names(size_t count, bool colliding) {
  return colliding ? testing::sipCollidingNames(count, count + 1)
                   : testing::ordinaryNames(count);
}

}  // namespace

int main(int argc, char** argv) {
  const size_t n = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 2000;
  if (n == 0) {
    std::fprintf(stderr, "usage: memtally_growth [N]\n");
    return 2;
  }
  std::printf("processor time, least of 3 runs, at n = %zu, 2n and 4n:\n", n);
  std::printf("%-52s %8s %8s %8s %-11s %-11s\n", "run", "n ms", "2n ms",
              "4n ms", " 2n/n", " 4n/2n");
  for (const testing::GrowthCase& growth : testing::growthCases()) {
    double times[3] = {};
    for (int i = 0; i < 3; ++i) {
      MemoryFileSystem files = growth.make(n << i);
      times[i] = seconds(growth.args, files);
    }
    printRow(shown(growth.args), times);
  }
  for (const bool colliding : {true, false}) {
    double times[3] = {};
    for (int i = 0; i < 3; ++i) {
      MemoryFileSystem files =
          testing::floodProject(names((n / 2) << i, colliding));
      times[i] = seconds({"Flood"}, files);
    }
    printRow(colliding ? "Flood (colliding names)" : "Flood (ordinary names)",
             times);
  }
  return 0;
}
