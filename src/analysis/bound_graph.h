// The call graph that bound mode walks, and the walk that finds its
// strongly connected components: the recursions.
#ifndef MEMTALLY_ANALYSIS_BOUND_GRAPH_H_
#define MEMTALLY_ANALYSIS_BOUND_GRAPH_H_

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "routines/routine_table.h"
#include "scan/external_calls.h"

namespace memtally {

// The routines of a table by their positions, the routines each one calls
// in the order of its call list, and the external routines each one calls
// in the order of their recording.
struct BoundGraph {
  std::span<RoutineEntry* const> nodes;  // the table's entries
  std::vector<uint32_t> callStart;  // calls of node i: callStart[i] to [i+1]
  std::vector<uint32_t> callees;    // by position
  CallsByCaller externals;          // the external routines each one calls

  uint32_t size() const { return static_cast<uint32_t>(nodes.size()); }
};

// The graph of the routines of `table` and the calls of `externals`. It
// views the table's entries, which must stay as they are while it is used.
BoundGraph buildBoundGraph(const RoutineTable& table,
                           const ExternalCalls& externals);

// A node no walk has reached.
inline constexpr uint32_t kUnvisited = UINT32_MAX;

// Whether bound mode counts the call of `callee` by `caller`: every call
// but a stack-annotated routine's into its own recursion of the whole
// graph, which `whole` gives by node (empty when no routine is
// stack-annotated), so that the annotation closes it.
inline bool countsCall(const BoundGraph& graph,
                       const std::vector<uint32_t>& whole, uint32_t caller,
                       uint32_t callee) {
  if (whole.empty() ||
      (graph.nodes[caller]->flags & ROUTINE_STACK_ANNOTATED) == 0) {
    return true;
  }
  return whole[caller] != whole[callee];
}

// Finds the strongly connected components of the part of `graph` that
// `roots` reach over the calls `keep(caller, callee)` lets through, and
// hands each, its nodes in ascending order, to `done` as it completes: a
// component after every component it calls. The walk keeps its own stack,
// so any depth of calls is safe.
template <typename Keep, typename Done>
void strongComponents(const BoundGraph& graph,
                      const std::vector<uint32_t>& roots, Keep keep,
                      Done done) {
  struct Step {
    uint32_t node;
    uint32_t next;  // the position of its next call in graph.callees
  };
  std::vector<uint32_t> order(graph.size(), kUnvisited);
  std::vector<uint32_t> low(graph.size());
  std::vector<char> onStack(graph.size(), 0);
  std::vector<uint32_t> stack;
  std::vector<Step> path;
  std::vector<uint32_t> members;
  uint32_t counter = 0;
  const auto visit = [&](uint32_t node) {
    order[node] = low[node] = counter++;
    onStack[node] = 1;
    stack.push_back(node);
    path.push_back({node, graph.callStart[node]});
  };
  for (const uint32_t root : roots) {
    if (order[root] != kUnvisited) continue;
    visit(root);
    while (!path.empty()) {
      const uint32_t node = path.back().node;
      if (path.back().next < graph.callStart[node + 1]) {
        const uint32_t callee = graph.callees[path.back().next++];
        if (!keep(node, callee)) continue;
        if (order[callee] == kUnvisited) {
          visit(callee);
        } else if (onStack[callee] != 0) {
          low[node] = std::min(low[node], order[callee]);
        }
        continue;
      }
      path.pop_back();
      if (!path.empty()) {
        low[path.back().node] = std::min(low[path.back().node], low[node]);
      }
      if (low[node] != order[node]) continue;
      members.clear();
      uint32_t member;
      do {
        member = stack.back();
        stack.pop_back();
        onStack[member] = 0;
        members.push_back(member);
      } while (member != node);
      std::sort(members.begin(), members.end());
      done(members);
    }
  }
}

// The strongly connected components of the whole part of `graph` that
// `roots` reach over every call, by node: kUnvisited for a node they do not
// reach.
std::vector<uint32_t> wholeComponents(const BoundGraph& graph,
                                      const std::vector<uint32_t>& roots);

}  // namespace memtally

#endif  // MEMTALLY_ANALYSIS_BOUND_GRAPH_H_
