#include "report/dot_report.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "analysis/call_chain.h"
#include "analysis/requirement.h"
#include "base/format.h"
#include "report/dot_writer.h"

namespace memtally {
namespace {

// The graph being written, whole before any of it goes out.
struct Graph {
  std::string text;
  std::unordered_map<const RoutineEntry*, size_t> ids;  // drawn routines
  // The routines on a deepest chain: the call of each one's worst callee
  // is drawn as a chain's call. In bound mode a recursion on a chain puts
  // every member here, since any of them may make the call leaving it.
  std::unordered_set<const RoutineEntry*> onChains;
  // The checks of the starts of each task, in project order.
  std::unordered_map<const RoutineEntry*, std::vector<const TaskStack*>> stacks;
};

// Bound mode: where each recursion is drawn. A recursion whose members all
// lie in one module's cluster is a cluster inside it; any other one is a
// cluster of its own beside the modules', whose nodes say their module.
struct RecursionLayout {
  static constexpr size_t kTopLevel = SIZE_MAX;
  std::vector<size_t> parent;  // by recursion: its module cluster, or kTopLevel
};

// The cluster a routine is drawn in: the module file of its definition, or
// the map file (one past the modules) for a routine that only the map names.
size_t clusterOf(const Analysis& analysis, const RoutineEntry& entry) {
  return isDefinedInModule(analysis, entry) ? entry.definitionModule
                                            : analysis.modules.size();
}

std::string clusterLabel(const Analysis& analysis, size_t cluster) {
  return cluster < analysis.modules.size() ? analysis.modules[cluster].file
                                           : analysis.mapFile;
}

RecursionLayout layOutRecursions(const Analysis& analysis) {
  RecursionLayout layout;
  for (const Recursion& recursion : analysis.bound.recursions) {
    size_t parent = clusterOf(analysis, *recursion.members.front());
    for (const RoutineEntry* member : recursion.members) {
      if (clusterOf(analysis, *member) != parent) {
        parent = RecursionLayout::kTopLevel;
        break;
      }
    }
    layout.parent.push_back(parent);
  }
  return layout;
}

// True when bound mode found the total of `entry` only a lower bound.
bool isLowerBound(const Analysis& analysis, const RoutineEntry& entry) {
  return analysis.boundMode && isComputed(entry) &&
         entry.bound == BoundStatus::kAtLeast;
}

// "N bytes", "at least N bytes" for a lower bound, or "more than
// 4294967295 bytes" when its total wrapped, anywhere below it too.
std::string bytesText(const Analysis& analysis, const RoutineEntry& entry,
                      uint64_t bytes) {
  if (entry.wrapReached || bytes > UINT32_MAX) {
    return "more than 4294967295 bytes";
  }
  return (isLowerBound(analysis, entry) ? "at least " : "") +
         decimal(static_cast<uint32_t>(bytes)) + " bytes";
}

// "array NAME N bytes" for each start of a task, with "too small" or
// "unchecked" where it does not fit or cannot be checked.
void appendArrays(std::string& label,
                  const std::vector<const TaskStack*>& stacks) {
  for (const TaskStack* stack : stacks) {
    label += "\narray ";
    label += stack->start->stackArgument ? *stack->start->stackArgument : "?";
    if (stack->arrayBytes) {
      label += ' ';
      appendUnsigned(label, *stack->arrayBytes);
      label += " bytes";
    }
    if (stack->fit == StackFit::kTooSmall) label += ": too small";
    if (stack->fit == StackFit::kUnknown) label += ": unchecked";
  }
}

// "NAME\nN bytes", and the stack of a task. The cluster names the module,
// so the routine name suffices, but for a routine only the map names and
// one drawn outside its module's cluster (`qualified`).
std::string nodeLabel(const Graph& graph, const Analysis& analysis,
                      const RoutineEntry& entry, bool qualified) {
  std::string label(isDefinedInModule(analysis, entry) && !qualified
                        ? entry.routineName()
                        : entry.fullName);
  if (!isComputed(entry)) return label + "\nnot reached";
  label += '\n';
  label += bytesText(analysis, entry, entry.totalBytes);
  if (analysis.boundMode && entry.step == StepKind::kStackAnnotation) {
    label += "\nstack annotation";
  }
  if ((entry.flags & ROUTINE_TASK) != 0) {
    label += "\ntask stack ";
    label += bytesText(analysis, entry,
                       uint64_t{entry.totalBytes} + kTaskStackExtra);
    const auto stacks = graph.stacks.find(&entry);
    if (stacks != graph.stacks.end()) appendArrays(label, stacks->second);
  }
  return label;
}

// True when a start of the task `entry` hands it an array too small.
bool hasTooSmallStack(const Graph& graph, const RoutineEntry& entry) {
  const auto stacks = graph.stacks.find(&entry);
  if (stacks == graph.stacks.end()) return false;
  for (const TaskStack* stack : stacks->second) {
    if (stack->fit == StackFit::kTooSmall) return true;
  }
  return false;
}

// The node of `entry`, indented by `indent` blanks; a lower bound's border
// is dashed.
void appendNode(Graph& graph, const Analysis& analysis,
                const RoutineEntry& entry, size_t indent, bool qualified) {
  std::string& out = graph.text;
  appendBlanks(out, indent);
  out += dotNodeId(graph.ids.at(&entry));
  out += " [label=";
  appendDotString(out, nodeLabel(graph, analysis, entry, qualified));
  if ((entry.flags & ROUTINE_TASK) != 0) out += ", peripheries=2";
  if (hasTooSmallStack(graph, entry)) {
    out += ", color=red, fontcolor=red, penwidth=2";
  }
  const bool top = &entry == analysis.top;
  if (isLowerBound(analysis, entry)) {
    out += top ? ", style=\"bold,dashed\"" : ", style=dashed";
  } else if (top) {
    out += ", style=bold";
  }
  if (!isComputed(entry)) out += ", color=grey, fontcolor=grey";
  out += "];\n";
}

// "recursion, depth 10" or "recursion, depth unknown", dashed then.
void appendRecursionHeading(std::string& out, const Analysis& analysis,
                            size_t index, size_t indent) {
  const Recursion& recursion = analysis.bound.recursions[index];
  appendBlanks(out, indent);
  out += "subgraph ";
  out += dotRecursionClusterId(index);
  out += " {\n";
  appendBlanks(out, indent + 2);
  out += "label=";
  appendDotString(out, recursion.depth
                           ? "recursion, depth " + decimal(*recursion.depth)
                           : std::string("recursion, depth unknown"));
  out += ";\n";
  if (!recursion.depth) {
    appendBlanks(out, indent + 2);
    out += "style=dashed;\n";
  }
}

// What one module cluster draws: the routines in no recursion drawn inside
// it, then the recursions whose parent it is, by index.
struct ClusterNodes {
  std::vector<const RoutineEntry*> own;
  std::vector<size_t> recursions;
};

// Every drawn routine in its place, in table order: in its module's
// cluster, or among the members of its recursion; each recursion goes to
// its parent cluster, or `beside` the clusters, in the table order of its
// first member.
struct ClusterLayout {
  std::vector<ClusterNodes> clusters;  // by module, then the map file
  std::vector<std::vector<const RoutineEntry*>> members;  // by recursion
  std::vector<size_t> beside;
};

ClusterLayout gatherClusters(const Graph& graph, const Analysis& analysis) {
  const RecursionLayout layout = layOutRecursions(analysis);
  ClusterLayout gathered;
  gathered.clusters.resize(analysis.modules.size() + 1);
  gathered.members.resize(layout.parent.size());
  for (const RoutineEntry* entry : analysis.table->entries) {
    if (graph.ids.count(entry) == 0) continue;
    const size_t cluster = clusterOf(analysis, *entry);
    if (!analysis.boundMode || entry->recursion == 0) {
      gathered.clusters[cluster].own.push_back(entry);
      continue;
    }
    const size_t recursion = entry->recursion - 1;
    std::vector<const RoutineEntry*>& members = gathered.members[recursion];
    if (members.empty()) {
      const size_t parent = layout.parent[recursion];
      (parent == RecursionLayout::kTopLevel
           ? gathered.beside
           : gathered.clusters[parent].recursions)
          .push_back(recursion);
    }
    members.push_back(entry);
  }
  return gathered;
}

// A recursion's cluster with its members' nodes, indented by `indent`.
void appendRecursionCluster(Graph& graph, const Analysis& analysis,
                            size_t recursion,
                            const std::vector<const RoutineEntry*>& members,
                            size_t indent, bool qualified) {
  appendRecursionHeading(graph.text, analysis, recursion, indent);
  for (const RoutineEntry* entry : members) {
    appendNode(graph, analysis, *entry, indent + 2, qualified);
  }
  appendBlanks(graph.text, indent);
  graph.text += "}\n";
}

// One cluster per module with drawn routines, in project-file order, then
// the recursions drawn beside them.
void appendClusters(Graph& graph, const Analysis& analysis) {
  const ClusterLayout layout = gatherClusters(graph, analysis);
  for (size_t c = 0; c < layout.clusters.size(); ++c) {
    const ClusterNodes& cluster = layout.clusters[c];
    if (cluster.own.empty() && cluster.recursions.empty()) continue;
    graph.text += "  subgraph ";
    graph.text += dotClusterId(c);
    graph.text += " {\n    label=";
    appendDotString(graph.text, clusterLabel(analysis, c));
    graph.text += ";\n";
    for (const RoutineEntry* entry : cluster.own) {
      appendNode(graph, analysis, *entry, 4, false);
    }
    for (const size_t recursion : cluster.recursions) {
      appendRecursionCluster(graph, analysis, recursion,
                             layout.members[recursion], 4, false);
    }
    graph.text += "  }\n";
  }
  for (const size_t recursion : layout.beside) {
    appendRecursionCluster(graph, analysis, recursion,
                           layout.members[recursion], 2, true);
  }
}

// Bound mode: a node for every external routine that a counted call
// reaches, dashed and rounded, with its annotated size. The names that are
// no routines (unknown names, values) are not drawn; a node above an
// unknown name is drawn as a lower bound all the same.
void appendExternals(Graph& graph, const Analysis& analysis) {
  const auto& routines = analysis.bound.externals.routines();
  for (size_t i = 0; i < routines.size(); ++i) {
    const ExternalRoutine& external = routines[i];
    if (!external.reached || !external.isRoutine()) continue;
    graph.text += "  ";
    graph.text += dotExternalNodeId(i);
    graph.text += " [label=";
    std::string label = external.name + "\n";
    if (external.size) {
      appendUnsigned(label, external.size->bytes);
      label += " bytes";
    } else {
      label += "size unknown";
    }
    appendDotString(graph.text, label);
    graph.text += ", style=\"rounded,dashed\"];\n";
  }
}

// An edge per call between drawn routines: red and thick on a deepest
// chain, dashed and labelled 0 where a recursion was cut.
void appendEdges(Graph& graph, const Analysis& analysis) {
  for (const RoutineEntry* caller : analysis.table->entries) {
    if (caller->calls == nullptr || graph.ids.count(caller) == 0) continue;
    for (const RoutineEntry* callee : caller->calls->items) {
      if (graph.ids.count(callee) == 0) continue;
      std::string& out = graph.text;
      out += "  ";
      out += dotNodeId(graph.ids.at(caller));
      out += " -> ";
      out += dotNodeId(graph.ids.at(callee));
      if (callee == caller->worstCallee && graph.onChains.count(caller) != 0) {
        out += " [color=red, penwidth=2.5]";
      } else if (analysis.isCut(*caller, *callee)) {
        out += " [style=dashed, label=\"0\"]";
      }
      out += ";\n";
    }
  }
}

// Bound mode: an edge per drawn routine's call of a drawn external
// routine, red and thick where it ends a deepest chain.
void appendExternalEdges(Graph& graph, const Analysis& analysis) {
  const ExternalCalls& externals = analysis.bound.externals;
  for (const ExternalCall& call : externals.calls()) {
    const ExternalRoutine& external = externals.routines()[call.routine];
    if (graph.ids.count(call.caller) == 0 || !external.reached ||
        !external.isRoutine()) {
      continue;
    }
    graph.text += "  ";
    graph.text += dotNodeId(graph.ids.at(call.caller));
    graph.text += " -> ";
    graph.text += dotExternalNodeId(call.routine);
    if (worstExternalOf(*call.caller) == call.routine &&
        graph.onChains.count(call.caller) != 0) {
      graph.text += " [color=red, penwidth=2.5]";
    }
    graph.text += ";\n";
  }
}

// Marks the routines of every deepest chain; in bound mode every member of
// a recursion on one, each recursion once.
void markChains(Graph& graph, const Analysis& analysis) {
  std::unordered_set<uint32_t> recursions;
  for (const ListedChain& chain : listChains(analysis)) {
    for (const RoutineEntry* step : chain.steps) {
      graph.onChains.insert(step);
      if (!analysis.boundMode || step->recursion == 0) continue;
      if (!recursions.insert(step->recursion).second) continue;
      const Recursion* recursion = recursionOf(analysis, *step);
      if (recursion == nullptr) continue;
      graph.onChains.insert(recursion->members.begin(),
                            recursion->members.end());
    }
  }
}

}  // namespace

void writeDotReport(Console& console, const Analysis& analysis,
                    bool withUnreached) {
  const RoutineTable& table = *analysis.table;
  Graph graph;
  for (const TaskStack& stack : analysis.taskStacks) {
    if (stack.start->task != nullptr) {
      graph.stacks[stack.start->task].push_back(&stack);
    }
  }
  for (size_t i = 0; i < table.entries.size(); ++i) {
    if (withUnreached || isComputed(*table.entries[i])) {
      graph.ids.emplace(table.entries[i], i);
    }
  }
  if (analysis.top != nullptr) markChains(graph, analysis);
  graph.text = "digraph memtally {\n  label=";
  const std::optional<uint32_t> total = printedTotal(analysis);
  const bool atLeast =
      analysis.top != nullptr && isLowerBound(analysis, *analysis.top);
  appendDotString(
      graph.text,
      analysis.projectFile +
          (!total ? std::string(": no estimate")
           : estimateWrapped(analysis)
               ? std::string(": estimate more than 4294967295 bytes")
               : ": estimate " + std::string(atLeast ? "at least " : "") +
                     decimal(*total) + " bytes"));
  graph.text += ";\n  labelloc=t;\n  node [shape=box];\n";
  appendClusters(graph, analysis);
  if (analysis.boundMode) appendExternals(graph, analysis);
  appendEdges(graph, analysis);
  if (analysis.boundMode) appendExternalEdges(graph, analysis);
  graph.text += "}\n";
  console.out(graph.text);
}

}  // namespace memtally
