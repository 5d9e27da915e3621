/*
 * Flattens each routine's call list into one `callees` array, with `callStart` giving each node's
 * slice, and attaches the external calls grouped by caller. `wholeComponents` then labels every
 * node the roots reach with its strongly connected component, counting every call.
 */
#include "analysis/bound_graph.h"

namespace memtally {

BoundGraph buildBoundGraph(const RoutineTable& table,
                           const ExternalCalls& externals) {
  BoundGraph graph;
  graph.nodes = table.entries;
  const uint32_t n = graph.size();
  // Sized once: the arrays of a large project would otherwise leave the
  // smaller copies they grew through behind in the heap.
  size_t calls = 0;
  for (const RoutineEntry* entry : graph.nodes) {
    if (entry->calls != nullptr) calls += entry->calls->items.size();
  }
  graph.callStart.reserve(n + 1);
  graph.callees.reserve(calls);
  for (const RoutineEntry* entry : graph.nodes) {
    // This is the offset of the node's first call, taken before its calls are appended, so a
    // routine without a call list gets an empty slice.
    graph.callStart.push_back(static_cast<uint32_t>(graph.callees.size()));
    if (entry->calls == nullptr) continue;
    for (const RoutineEntry* callee : entry->calls->items) {
      graph.callees.push_back(callee->position);
    }
  }
  // A closing offset gives `callStart` n + 1 entries, so the last node's slice also has an end.
  graph.callStart.push_back(static_cast<uint32_t>(graph.callees.size()));
  graph.externals = externals.byCaller(n);
  return graph;
}

std::vector<uint32_t> wholeComponents(const BoundGraph& graph,
                                      const std::vector<uint32_t>& roots) {
  std::vector<uint32_t> component(graph.size(), kUnvisited);
  uint32_t next = 0;
  // Every call is kept. Components are numbered from 0 in completion order, callees first; nodes
  // no root reaches stay kUnvisited.
  strongComponents(
      graph, roots, [](uint32_t, uint32_t) { return true; },
      [&](const std::vector<uint32_t>& members) {
        for (const uint32_t member : members) component[member] = next;
        ++next;
      });
  return component;
}

}  // namespace memtally
