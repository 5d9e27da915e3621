/*
 * Checks bound mode's recursion depth annotations against each other over the whole call graph.
 * The graph is walked from every node, so recursions that nothing reaches are checked too. It
 * splits the graph into strongly connected components using the same call filter bound mode uses.
 * In each component with more than one member, every annotated depth is compared with the first
 * one met.
 */
#include "analysis/recursion_depths.h"

#include <cstdint>

#include "analysis/bound_graph.h"
#include "base/format.h"

namespace memtally {
namespace {

// Every node of `graph`, the roots of a walk over all of it.
std::vector<uint32_t> everyNode(const BoundGraph& graph) {
  std::vector<uint32_t> nodes(graph.size());
  for (uint32_t i = 0; i < graph.size(); ++i) nodes[i] = i;
  return nodes;
}

// Adds an error for every member of one component whose depth disagrees
// with the first given.
void checkMembers(const BoundGraph& graph, const BoundFacts& bound,
                  const std::vector<uint32_t>& members,
                  std::vector<AnnotationError>& errors) {
  // `first` is the first annotated member in the component's member order. Each later member that
  // disagrees gets its own error, which cites the line of that first depth.
  const Annotation* first = nullptr;
  for (const uint32_t member : members) {
    const auto found = bound.depthOf.find(graph.nodes[member]);
    // Members without a depth annotation are skipped.
    if (found == bound.depthOf.end()) continue;
    const Annotation& annotation = bound.annotations[found->second];
    if (first == nullptr) {
      first = &annotation;
    } else if (annotation.value != first->value) {
      errors.push_back({annotation.line, annotation.name.column,
                        "the depth " + decimal(annotation.value) + " of " +
                            std::string(graph.nodes[member]->fullName) +
                            " disagrees with the depth " +
                            decimal(first->value) + " given on line " +
                            decimal(first->line) + " to the same recursion"});
    }
  }
}

}  // namespace

std::vector<AnnotationError> checkRecursionDepths(const RoutineTable& table,
                                                  const BoundFacts& bound) {
  std::vector<AnnotationError> errors;
  // Two depths at least may disagree.
  if (bound.depthOf.size() < 2) return errors;
  const BoundGraph graph = buildBoundGraph(table, bound.externals);
  const std::vector<uint32_t> roots = everyNode(graph);
  std::vector<uint32_t> whole;
  // `whole` is computed only when some routine has a stack annotation; otherwise it stays empty
  // and is passed to countsCall as it is.
  if (!bound.stackOf.empty()) whole = wholeComponents(graph, roots);
  strongComponents(
      graph, roots,
      [&](uint32_t caller, uint32_t callee) {
        return countsCall(graph, whole, caller, callee);
      },
      [&](const std::vector<uint32_t>& members) {
        // A component with one member is skipped even when it calls itself: one routine can hold
        // only one depth, so there is nothing to disagree with.
        if (members.size() > 1) checkMembers(graph, bound, members, errors);
      });
  return errors;
}

}  // namespace memtally
