// Bound mode's call graph and the walk that finds its recursions.
#include "analysis/bound_graph.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace memtally {
namespace {

// A table of routines M.A, M.B, ... whose calls `calls` gives as pairs of
// letters, caller first.
class BoundGraphTest : public ::testing::Test {
 protected:
  void build(const std::string& routines,
             const std::vector<std::string>& calls) {
    for (const char name : routines) {
      lookupOrAddRoutine(table_, "M", std::string(1, name), true);
    }
    ensureRoutineOrder(table_);
    for (const std::string& call : calls) {
      addCall(table_, entry(call[0]), entry(call[1]));
    }
  }

  RoutineEntry* entry(char name) {
    return lookupOrAddRoutine(table_, "M", std::string(1, name), false);
  }

  // The components that `roots` reach, as letters, in the order completed.
  template <typename Keep>
  std::vector<std::string> components(const std::string& roots, Keep keep) {
    const BoundGraph graph = buildBoundGraph(table_, externals_);
    std::vector<uint32_t> positions;
    for (const char root : roots) positions.push_back(entry(root)->position);
    std::vector<std::string> found;
    strongComponents(graph, positions, keep,
                     [&](const std::vector<uint32_t>& members) {
                       std::string names;
                       for (const uint32_t member : members) {
                         names += graph.nodes[member]->routineName();
                       }
                       found.push_back(names);
                     });
    return found;
  }

  RoutineTable table_;
  ExternalCalls externals_;
};

const auto kEveryCall = [](uint32_t, uint32_t) { return true; };

TEST_F(BoundGraphTest, CallsAndExternalCallsByPosition) {
  build("DCBA", {"AC", "AB", "CA"});
  externals_.record(*entry('C'), "Delay", std::nullopt);
  externals_.record(*entry('A'), "PutPin", std::nullopt);
  const BoundGraph graph = buildBoundGraph(table_, externals_);
  ASSERT_EQ(graph.size(), 4u);
  EXPECT_EQ(graph.nodes[0], entry('A'));
  EXPECT_EQ(graph.callStart, (std::vector<uint32_t>{0, 2, 2, 3, 3}));
  EXPECT_EQ(graph.callees, (std::vector<uint32_t>{2, 1, 0}));
  EXPECT_EQ(graph.externals.start, (std::vector<uint32_t>{0, 1, 1, 2, 2}));
  EXPECT_EQ(graph.externals.routines, (std::vector<uint32_t>{1, 0}));
}

TEST_F(BoundGraphTest, ComponentsCompleteAfterEveryComponentTheyCall) {
  // A calls B and E; B and C call each other, and C calls D, which calls
  // itself; E calls C; F is reached only as a root; G never.
  build("ABCDEFG", {"AB", "AE", "BC", "CB", "CD", "DD", "EC", "FA"});
  EXPECT_EQ(components("A", kEveryCall),
            (std::vector<std::string>{"D", "BC", "E", "A"}));
  EXPECT_EQ(components("AF", kEveryCall),
            (std::vector<std::string>{"D", "BC", "E", "A", "F"}));
  // Without C's call of B the pair falls apart.
  const auto withoutCB = [this](uint32_t caller, uint32_t callee) {
    return !(caller == entry('C')->position && callee == entry('B')->position);
  };
  EXPECT_EQ(components("A", withoutCB),
            (std::vector<std::string>{"D", "C", "B", "E", "A"}));
}

TEST_F(BoundGraphTest, AChainOfAHundredThousandCallsNeedsNoDeepStack) {
  for (int i = 0; i < 100000; ++i) {
    lookupOrAddRoutine(table_, "M", "R" + std::to_string(i), true);
  }
  ensureRoutineOrder(table_);
  for (int i = 0; i + 1 < 100000; ++i) {
    addCall(
        table_, lookupOrAddRoutine(table_, "M", "R" + std::to_string(i), false),
        lookupOrAddRoutine(table_, "M", "R" + std::to_string(i + 1), false));
  }
  const BoundGraph graph = buildBoundGraph(table_, externals_);
  size_t count = 0;
  uint32_t first = kUnvisited;
  strongComponents(graph,
                   {lookupOrAddRoutine(table_, "M", "R0", false)->position},
                   kEveryCall, [&](const std::vector<uint32_t>& members) {
                     if (count++ == 0) first = members[0];
                   });
  EXPECT_EQ(count, 100000u);
  EXPECT_EQ(graph.nodes[first]->routineName(), "R99999");
}

}  // namespace
}  // namespace memtally
