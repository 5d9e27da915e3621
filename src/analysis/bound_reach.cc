#include "analysis/bound_reach.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "analysis/analysis.h"
#include "analysis/requirement.h"

namespace memtally {
namespace {

constexpr uint32_t kNone = UINT32_MAX;

// How many blocks of 64 of what a task's total leaves out are counted; what
// lies beyond makes the counts lower bounds.
constexpr size_t kCountedBlocks = 64;

// True when `a` comes before `b`: by module, line and column, the
// annotation file's sites last and a site without a line after them.
bool comesBefore(const CallSite& a, const CallSite& b) {
  if ((a.line == 0) != (b.line == 0)) return b.line == 0;
  return std::tie(a.module, a.line, a.column) <
         std::tie(b.module, b.line, b.column);
}

// The calls bound mode follows over a graph.
class Followed {
 public:
  Followed(const BoundGraph& graph, const std::vector<uint32_t>& whole)
      : graph_(graph), whole_(whole) {}

  // Whether the walk goes from `caller` on to `callee`: none of the calls
  // of a routine whose stack annotation gives its total, every call of one
  // whose annotation is below its need, which it counts instead.
  bool operator()(uint32_t caller, uint32_t callee) const {
    const RoutineEntry& entry = *graph_.nodes[caller];
    if ((entry.flags & ROUTINE_ANNOTATION_BELOW) != 0) return true;
    return entry.step != StepKind::kStackAnnotation &&
           countsCall(graph_, whole_, caller, callee);
  }

  // Calls `visit(callee)` for every call of `node` followed.
  template <typename Visit>
  void forCallees(uint32_t node, Visit visit) const {
    for (uint32_t i = graph_.callStart[node]; i < graph_.callStart[node + 1];
         ++i) {
      if ((*this)(node, graph_.callees[i])) visit(graph_.callees[i]);
    }
  }

  // Calls `use(name, site)` for every external name `node` uses.
  // A routine whose stack annotation gives its total uses none: its uses
  // are calls it makes.
  template <typename Use>
  void forNames(uint32_t node, const ExternalCalls& externals, Use use) const {
    const RoutineEntry& entry = *graph_.nodes[node];
    if (entry.step == StepKind::kStackAnnotation &&
        (entry.flags & ROUTINE_ANNOTATION_BELOW) == 0) {
      return;
    }
    const CallsByCaller& names = graph_.externals;
    for (uint32_t i = names.start[node]; i < names.start[node + 1]; ++i) {
      use(names.routines[i], externals.calls()[names.calls[i]].site);
    }
  }

 private:
  const BoundGraph& graph_;
  const std::vector<uint32_t>& whole_;
};

// Walks from each root in turn over what no earlier root reached: marks
// the external names used reached and records where each is warned about.
// Returns the nodes reached.
std::vector<char> walkRoots(BoundFacts& bound, const BoundGraph& graph,
                            const Followed& followed,
                            const std::vector<uint32_t>& roots) {
  const size_t names = bound.externals.routines().size();
  bound.warnSites.assign(names, CallSite{0, 0, 1});
  std::vector<uint32_t> warnRoot(names, kNone);
  std::vector<char> reached(graph.size(), 0);
  std::vector<uint32_t> pending;
  for (uint32_t r = 0; r < roots.size(); ++r) {
    if (reached[roots[r]] != 0) continue;
    reached[roots[r]] = 1;
    pending.push_back(roots[r]);
    while (!pending.empty()) {
      const uint32_t node = pending.back();
      pending.pop_back();
      followed.forNames(node, bound.externals,
                        [&](uint32_t name, const CallSite& site) {
                          bound.externals.markReached(name);
                          if (warnRoot[name] == kNone ||
                              (warnRoot[name] == r &&
                               comesBefore(site, bound.warnSites[name]))) {
                            warnRoot[name] = r;
                            bound.warnSites[name] = site;
                          }
                        });
      followed.forCallees(node, [&](uint32_t callee) {
        if (reached[callee] == 0) {
          reached[callee] = 1;
          pending.push_back(callee);
        }
      });
    }
  }
  return reached;
}

// Clears what the computation stored on a routine nothing reaches.
void forgetFigures(RoutineEntry& entry) {
  entry.flags &= ~ROUTINE_ANNOTATION_BELOW;
  entry.invocationOverhead = 0;
  entry.calleeBytes = 0;
  entry.totalBytes = 0;
  entry.recursion = 0;
  entry.worstExternal = 0;
  entry.worstCallee = nullptr;
  entry.totalWrapped = false;
  entry.wrapReached = false;
  entry.bound = BoundStatus::kExact;
  entry.step = StepKind::kFrame;
}

// Forgets the figures of every routine computed that nothing reaches and
// the recursions of none but those, numbering the rest anew.
void forgetUnreached(BoundFacts& bound, const BoundGraph& graph,
                     const std::vector<char>& reached) {
  std::vector<uint32_t> renumbered(bound.recursions.size(), 0);
  std::vector<Recursion> kept;
  for (size_t i = 0; i < bound.recursions.size(); ++i) {
    // A member reached reaches every other.
    if (reached[bound.recursions[i].members.front()->position] == 0) continue;
    kept.push_back(std::move(bound.recursions[i]));
    renumbered[i] = static_cast<uint32_t>(kept.size());
  }
  for (uint32_t node = 0; node < graph.size(); ++node) {
    RoutineEntry& entry = *graph.nodes[node];
    if (reached[node] == 0) {
      if (isComputed(entry)) forgetFigures(entry);
    } else if (entry.recursion != 0) {
      entry.recursion = renumbered[entry.recursion - 1];
    }
  }
  bound.recursions = std::move(kept);
}

// Whether external name `name` is one a total leaves out.
bool isLeftOut(const ExternalRoutine& name) {
  return name.isUnknownName() || (name.isRoutine() && !name.size);
}

// Puts the external names `names` (indexes) in the order --check warns
// about them, and the recursions `recursions` in the order of their first
// members' definitions, where it warns about them.
void orderAsWarned(const BoundFacts& bound, std::vector<uint32_t>& names,
                   std::vector<uint32_t>& recursions) {
  std::stable_sort(names.begin(), names.end(), [&](uint32_t a, uint32_t b) {
    return comesBefore(bound.warnSites[a], bound.warnSites[b]);
  });
  const auto place = [&](uint32_t recursion) {
    const RoutineEntry& first = *bound.recursions[recursion].members.front();
    return std::make_tuple(first.definitionModule, first.definitionLine,
                           first.definitionColumn);
  };
  std::stable_sort(recursions.begin(), recursions.end(),
                   [&](uint32_t a, uint32_t b) { return place(a) < place(b); });
}

// What the top routine's total leaves out: everything below it, counted
// whole.
LeftOut topLeftOut(const BoundFacts& bound, const BoundGraph& graph,
                   const Followed& followed, uint32_t top) {
  const auto& names = bound.externals.routines();
  std::vector<char> seen(graph.size(), 0);
  std::vector<char> name(names.size(), 0);
  std::vector<char> recursion(bound.recursions.size(), 0);
  LeftOut leftOut;
  std::vector<uint32_t> pending{top};
  seen[top] = 1;
  while (!pending.empty()) {
    const uint32_t node = pending.back();
    pending.pop_back();
    const RoutineEntry& entry = *graph.nodes[node];
    if (entry.recursion != 0) recursion[entry.recursion - 1] = 1;
    if ((entry.flags & ROUTINE_READ_INCOMPLETE) != 0) {
      leftOut.incompleteFile = true;
    }
    followed.forNames(node, bound.externals,
                      [&](uint32_t used, const CallSite&) { name[used] = 1; });
    followed.forCallees(node, [&](uint32_t callee) {
      if (seen[callee] == 0) {
        seen[callee] = 1;
        pending.push_back(callee);
      }
    });
  }
  std::vector<uint32_t> leftNames;
  std::vector<uint32_t> leftRecursions;
  for (uint32_t i = 0; i < names.size(); ++i) {
    if (name[i] != 0 && isLeftOut(names[i])) leftNames.push_back(i);
  }
  for (uint32_t i = 0; i < recursion.size(); ++i) {
    if (recursion[i] != 0 && !bound.recursions[i].depth) {
      leftRecursions.push_back(i);
    }
  }
  orderAsWarned(bound, leftNames, leftRecursions);
  for (const uint32_t i : leftNames) {
    leftOut.addExternal(names[i].isRoutine(), i);
  }
  for (const uint32_t i : leftRecursions) leftOut.addRecursion(i);
  return leftOut;
}

// What the totals of tasks leave out, counted over the components of the
// calls followed from them, 64 of what may be left out at a time: each
// component holds what its own routines leave out and what every
// component it calls holds. Each block takes one pass over the components,
// so the first kCountedBlocks blocks are counted and the rest only marked.
class TaskLeftOuts {
 public:
  TaskLeftOuts(const BoundFacts& bound, const BoundGraph& graph,
               const Followed& followed)
      : bound_(bound), graph_(graph), followed_(followed) {}

  // Records in `leftOut` what the total of each of `tasks` leaves out.
  void count(const std::vector<uint32_t>& tasks,
             std::unordered_map<const RoutineEntry*, LeftOut>& leftOut);

 private:
  static constexpr uint8_t kIncomplete = 1;  // a file not read whole
  static constexpr uint8_t kUncounted = 2;   // an item beyond the blocks

  void numberItems();
  void findComponents(const std::vector<uint32_t>& tasks);
  void passBlock(size_t block);
  uint32_t itemOf(uint32_t node, uint32_t name) const;
  void takeItem(uint32_t item, size_t block, uint64_t& word,
                uint8_t& flags) const;
  void decode(uint64_t word, size_t block, LeftOut& leftOut) const;

  const BoundFacts& bound_;
  const BoundGraph& graph_;
  const Followed& followed_;
  std::vector<uint32_t> itemOfName_;       // by external name; kNone
  std::vector<uint32_t> itemOfRecursion_;  // by recursion; kNone
  // Each item: whether it is a recursion, and its index.
  std::vector<std::pair<bool, uint32_t>> items_;
  size_t blocks_ = 0;                  // the blocks counted
  std::vector<uint32_t> component_;    // by node
  std::vector<uint32_t> memberStart_;  // of each component, in members_
  std::vector<uint32_t> members_;
  std::vector<uint64_t> bits_;  // by component: its items of the block
  std::vector<uint8_t> flags_;  // by component
};

// Numbers what may be left out: the external names left out, then the
// recursions without a depth, each in the order --check warns about them.
void TaskLeftOuts::numberItems() {
  const auto& names = bound_.externals.routines();
  std::vector<uint32_t> leftNames;
  std::vector<uint32_t> leftRecursions;
  for (uint32_t i = 0; i < names.size(); ++i) {
    if (names[i].reached && isLeftOut(names[i])) leftNames.push_back(i);
  }
  for (uint32_t i = 0; i < bound_.recursions.size(); ++i) {
    if (!bound_.recursions[i].depth) leftRecursions.push_back(i);
  }
  orderAsWarned(bound_, leftNames, leftRecursions);
  itemOfName_.assign(names.size(), kNone);
  for (const uint32_t i : leftNames) {
    itemOfName_[i] = static_cast<uint32_t>(items_.size());
    items_.emplace_back(false, i);
  }
  itemOfRecursion_.assign(bound_.recursions.size(), kNone);
  for (const uint32_t i : leftRecursions) {
    itemOfRecursion_[i] = static_cast<uint32_t>(items_.size());
    items_.emplace_back(true, i);
  }
  blocks_ = std::min((items_.size() + 63) / 64, kCountedBlocks);
}

void TaskLeftOuts::findComponents(const std::vector<uint32_t>& tasks) {
  component_.assign(graph_.size(), kNone);
  strongComponents(
      graph_, tasks, followed_, [&](const std::vector<uint32_t>& members) {
        const uint32_t id = static_cast<uint32_t>(memberStart_.size());
        memberStart_.push_back(static_cast<uint32_t>(members_.size()));
        for (const uint32_t member : members) {
          component_[member] = id;
          members_.push_back(member);
        }
      });
  memberStart_.push_back(static_cast<uint32_t>(members_.size()));
  bits_.assign(memberStart_.size() - 1, 0);
  flags_.assign(memberStart_.size() - 1, 0);
}

// Adds `item` to a component's word of block `block`, or marks it.
void TaskLeftOuts::takeItem(uint32_t item, size_t block, uint64_t& word,
                            uint8_t& flags) const {
  if (item == kNone) return;
  if (item / 64 == block) word |= uint64_t{1} << (item % 64);
  if (item / 64 >= blocks_) flags |= kUncounted;
}

// One pass over the components, callees first, for block `block`; the
// first pass also gathers the flags.
void TaskLeftOuts::passBlock(size_t block) {
  for (uint32_t c = 0; c + 1 < memberStart_.size(); ++c) {
    uint64_t word = 0;
    uint8_t flags = 0;
    for (uint32_t m = memberStart_[c]; m < memberStart_[c + 1]; ++m) {
      const uint32_t node = members_[m];
      const RoutineEntry& entry = *graph_.nodes[node];
      if ((entry.flags & ROUTINE_READ_INCOMPLETE) != 0) flags |= kIncomplete;
      if (entry.recursion != 0) {
        takeItem(itemOfRecursion_[entry.recursion - 1], block, word, flags);
      }
      followed_.forNames(node, bound_.externals,
                         [&](uint32_t name, const CallSite&) {
                           takeItem(itemOfName_[name], block, word, flags);
                         });
      followed_.forCallees(node, [&](uint32_t callee) {
        const uint32_t called = component_[callee];
        if (called == c) return;
        word |= bits_[called];
        flags |= flags_[called];
      });
    }
    bits_[c] = word;
    if (block == 0) flags_[c] = flags;
  }
}

void TaskLeftOuts::decode(uint64_t word, size_t block, LeftOut& leftOut) const {
  for (uint32_t bit = 0; bit < 64; ++bit) {
    if ((word & (uint64_t{1} << bit)) == 0) continue;
    const auto [recursion, index] = items_[block * 64 + bit];
    if (recursion) {
      leftOut.addRecursion(index);
    } else {
      leftOut.addExternal(bound_.externals.routines()[index].isRoutine(),
                          index);
    }
  }
}

void TaskLeftOuts::count(
    const std::vector<uint32_t>& tasks,
    std::unordered_map<const RoutineEntry*, LeftOut>& leftOut) {
  numberItems();
  findComponents(tasks);
  std::vector<LeftOut> found(tasks.size());
  for (size_t block = 0; block < std::max<size_t>(blocks_, 1); ++block) {
    passBlock(block);
    for (size_t t = 0; t < tasks.size(); ++t) {
      decode(bits_[component_[tasks[t]]], block, found[t]);
    }
  }
  for (size_t t = 0; t < tasks.size(); ++t) {
    const uint8_t flags = flags_[component_[tasks[t]]];
    found[t].incompleteFile = (flags & kIncomplete) != 0;
    found[t].uncounted = (flags & kUncounted) != 0;
    if (!found[t].empty()) {
      leftOut.emplace(graph_.nodes[tasks[t]], std::move(found[t]));
    }
  }
}

}  // namespace

void settleReach(Analysis& analysis, const BoundGraph& graph,
                 const std::vector<uint32_t>& whole,
                 const std::vector<uint32_t>& roots, bool withTop) {
  BoundFacts& bound = analysis.bound;
  const Followed followed(graph, whole);
  const std::vector<char> reached = walkRoots(bound, graph, followed, roots);
  forgetUnreached(bound, graph, reached);
  if (withTop) {
    LeftOut top = topLeftOut(bound, graph, followed, roots.front());
    bound.unsizedBelowTop = top.routines;
    bound.unknownBelowTop = top.names;
    bound.unboundedBelowTop = top.recursions;
    if (!top.empty()) {
      bound.leftOut.emplace(graph.nodes[roots.front()], std::move(top));
    }
  }
  // Only a task that is a lower bound leaves something out.
  std::vector<uint32_t> tasks;
  for (size_t i = withTop ? 1 : 0; i < roots.size(); ++i) {
    if (graph.nodes[roots[i]]->bound == BoundStatus::kAtLeast) {
      tasks.push_back(roots[i]);
    }
  }
  if (!tasks.empty()) {
    TaskLeftOuts(bound, graph, followed).count(tasks, bound.leftOut);
  }
}

}  // namespace memtally
