// Projects that grow with a size n, for the tests that check that output
// and work grow linearly with the input and for the bench that times them.
// Each is held in memory and analysed with runInMemory.
#ifndef MEMTALLY_TESTS_SUPPORT_GROWTH_PROJECTS_H_
#define MEMTALLY_TESTS_SUPPORT_GROWTH_PROJECTS_H_

#include <cstddef>
#include <string>
#include <vector>

#include "base/file_system.h"

namespace memtally::testing {

// Project C: Main calls s0, s0 calls s1, and so on, and Main starts every
// si as a task: the deepest chain of each task is the rest of the chain.
MemoryFileSystem taskChainProject(size_t n);

// Project Q: n modules d0/Serial, d1/Serial, ... each define Put_i, and a
// main module calls every Serial.Put_i.
MemoryFileSystem qualifiedNamesProject(size_t n);

// Project S: n modules d0/Serial, d1/Serial, ... and a routine that starts
// a task on Serial.Gone_i n times.
MemoryFileSystem qualifiedStacksProject(size_t n);

// Project R: Main calls r0, r0 calls r1, and so on, and the last calls r0
// again: one recursion of n routines. Each also calls an external routine
// x_i, which an annotation file of n lines sizes, and every fourth is a task.
MemoryFileSystem boundRingProject(size_t n);

// Project Flood: Main calls each of `names`, which its module defines and
// the map gives a byte of parameters each.
MemoryFileSystem floodProject(const std::vector<std::string>& names);

// One way of growing a project, and the options it is run with.
struct GrowthCase {
  const char* name;  // what grows, for messages
  std::vector<std::string> args;
  MemoryFileSystem (*make)(size_t n);
};

// Every project above but Flood, with each set of options that must grow
// linearly on it.
std::vector<GrowthCase> growthCases();

}  // namespace memtally::testing

#endif  // MEMTALLY_TESTS_SUPPORT_GROWTH_PROJECTS_H_
