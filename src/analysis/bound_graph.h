// The call graph that bound mode walks, and the walk that finds its
// strongly connected components: the recursions.
#ifndef MEMTALLY_ANALYSIS_BOUND_GRAPH_H_
#define MEMTALLY_ANALYSIS_BOUND_GRAPH_H_

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>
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

// The walk that finds strongly connected components, its arrays made once
// for a graph of `nodes` nodes: walks over parts of the graph that share no
// node may share them.
class ComponentWalk {
 public:
  explicit ComponentWalk(uint32_t nodes)
      : order_(nodes, kUnvisited), low_(nodes), onStack_(nodes, 0) {}

  // Finds the strongly connected components of the part of `graph` that
  // `roots` reach over the calls `keep(caller, callee)` lets through, and
  // hands each, its nodes in ascending order, to `done` as it completes: a
  // component after every component it calls. A node an earlier walk
  // reached is no root and no callee. The walk keeps its own stack, so any
  // depth of calls is safe.
  template <typename Keep, typename Done>
  void run(const BoundGraph& graph, const std::vector<uint32_t>& roots,
           Keep keep, Done done);

 private:
  struct Step {
    uint32_t node;
    uint32_t next;  // the position of its next call in graph.callees
  };

  void visit(const BoundGraph& graph, uint32_t node) {
    order_[node] = low_[node] = counter_++;
    onStack_[node] = 1;
    stack_.push_back(node);
    path_.push_back({node, graph.callStart[node]});
  }

  // Takes the component whose first node is `node` off the stack into
  // members_.
  void popComponent(uint32_t node) {
    members_.clear();
    uint32_t member;
    do {
      member = stack_.back();
      stack_.pop_back();
      onStack_[member] = 0;
      members_.push_back(member);
    } while (member != node);
    std::sort(members_.begin(), members_.end());
  }

  std::vector<uint32_t> order_;
  std::vector<uint32_t> low_;
  std::vector<char> onStack_;
  std::vector<uint32_t> stack_;
  std::vector<Step> path_;
  std::vector<uint32_t> members_;
  uint32_t counter_ = 0;
};

template <typename Keep, typename Done>
void ComponentWalk::run(const BoundGraph& graph,
                        const std::vector<uint32_t>& roots, Keep keep,
                        Done done) {
  for (const uint32_t root : roots) {
    if (order_[root] != kUnvisited) continue;
    visit(graph, root);
    while (!path_.empty()) {
      const uint32_t node = path_.back().node;
      if (path_.back().next < graph.callStart[node + 1]) {
        const uint32_t callee = graph.callees[path_.back().next++];
        if (!keep(node, callee)) continue;
        if (order_[callee] == kUnvisited) {
          visit(graph, callee);
        } else if (onStack_[callee] != 0) {
          low_[node] = std::min(low_[node], order_[callee]);
        }
        continue;
      }
      path_.pop_back();
      if (!path_.empty()) {
        low_[path_.back().node] = std::min(low_[path_.back().node], low_[node]);
      }
      if (low_[node] != order_[node]) continue;
      popComponent(node);
      done(std::as_const(members_));
    }
  }
}

// Finds the strongly connected components of the part of `graph` that
// `roots` reach over the calls `keep(caller, callee)` lets through, as
// ComponentWalk::run does.
template <typename Keep, typename Done>
void strongComponents(const BoundGraph& graph,
                      const std::vector<uint32_t>& roots, Keep keep,
                      Done done) {
  ComponentWalk(graph.size()).run(graph, roots, keep, done);
}

// The strongly connected components of the whole part of `graph` that
// `roots` reach over every call, by node: kUnvisited for a node they do not
// reach.
std::vector<uint32_t> wholeComponents(const BoundGraph& graph,
                                      const std::vector<uint32_t>& roots);

}  // namespace memtally

#endif  // MEMTALLY_ANALYSIS_BOUND_GRAPH_H_
