#include "analysis/bound.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "analysis/analysis.h"
#include "analysis/bound_graph.h"
#include "analysis/bound_reach.h"
#include "analysis/computation_warnings.h"
#include "analysis/requirement.h"
#include "analysis/round_needs.h"
#include "base/format.h"

namespace memtally {

std::string_view boundStatusName(BoundStatus status) {
  switch (status) {
    case BoundStatus::kExact:
      return "exact";
    case BoundStatus::kBounded:
      return "bounded";
    case BoundStatus::kAtLeast:
      return "atLeast";
  }
  return "atLeast";
}

const Recursion* recursionOf(const Analysis& analysis,
                             const RoutineEntry& entry) {
  if (entry.recursion == 0 ||
      entry.recursion > analysis.bound.recursions.size()) {
    return nullptr;
  }
  return &analysis.bound.recursions[entry.recursion - 1];
}

namespace {

// The bytes of one frame of `entry`: overhead 9, its parameters and locals.
uint64_t frameOf(const RoutineEntry& entry) {
  return wideFrameBytes(entry, kCalleeOverhead);
}

// The largest result among the calls a routine or a recursion makes: the
// first call, in order, that gave it, and the worst status of them all.
struct Largest {
  uint32_t bytes = 0;
  RoutineEntry* routine = nullptr;  // the routine that gave `bytes`
  uint32_t external = 0;            // or 1 + the index of the external routine
  BoundStatus status = BoundStatus::kExact;
  bool wrapped = false;

  void takeRoutine(RoutineEntry& callee) {
    status = worseStatus(status, callee.bound);
    wrapped = wrapped || callee.wrapReached;
    if (callee.totalBytes > bytes) {
      bytes = callee.totalBytes;
      routine = &callee;
      external = 0;
    }
  }

  // A value is no call, as its annotation says; an unknown name or a
  // routine without a size counts nothing and leaves the total a lower
  // bound.
  void takeExternal(const ExternalRoutine& callee, uint32_t index) {
    if (callee.value) {
      status = worseStatus(status, BoundStatus::kBounded);
      return;
    }
    if (!callee.size) {
      status = BoundStatus::kAtLeast;
      return;
    }
    status = worseStatus(status, BoundStatus::kBounded);
    if (callee.size->bytes > bytes) {
      bytes = callee.size->bytes;
      routine = nullptr;
      external = index + 1;
    }
  }
};

// The computation over the components as they complete.
class BoundComputation {
 public:
  BoundComputation(Analysis& analysis, const BoundGraph& graph)
      : analysis_(analysis),
        bound_(analysis.bound),
        graph_(graph),
        component_(graph.size(), kUnvisited),
        whole_(graph.size(), kUnvisited) {}

  // By node: its recursion of the whole graph, as the walk completed them.
  const std::vector<uint32_t>& whole() const { return whole_; }

  // Every call but a stack-annotated routine's into its own recursion of
  // the whole graph, which the annotation closes.
  bool keep(uint32_t caller, uint32_t callee) const {
    return countsCall(graph_, whole_, caller, callee);
  }

  // Completes `members`, a recursion of the whole graph (or a routine in
  // none), after every one it calls.
  void completeWhole(const std::vector<uint32_t>& members) {
    const uint32_t id = wholeCount_++;
    bool closed = false;
    for (const uint32_t member : members) {
      whole_[member] = id;
      closed = closed || isAnnotated(member);
    }
    if (closed) {
      closeRecursion(members);
    } else {
      complete(members);
    }
  }

 private:
  bool isAnnotated(uint32_t node) const {
    return (graph_.nodes[node]->flags & ROUTINE_STACK_ANNOTATED) != 0;
  }

  // Completes a recursion of the whole graph (or a routine) that stack
  // annotations close, part by part: first what one round through it
  // needs below each annotated member, then those members, then the rest.
  void closeRecursion(const std::vector<uint32_t>& members) {
    if (!rounds_) {
      partWalk_ = std::make_unique<ComponentWalk>(graph_.size());
      rounds_ = std::make_unique<RoundNeeds>(graph_, bound_, whole_);
    }
    std::vector<std::vector<uint32_t>> parts;
    partWalk_->run(
        graph_, members,
        [&](uint32_t caller, uint32_t callee) {
          return whole_[callee] == whole_[caller] && keep(caller, callee);
        },
        [&](const std::vector<uint32_t>& part) { parts.push_back(part); });
    for (const std::vector<uint32_t>& part : parts) {
      if (!isAnnotated(part.front())) rounds_->take(part, depthOf(part));
    }
    for (const std::vector<uint32_t>& part : parts) {
      if (isAnnotated(part.front())) {
        completeAnnotated(part.front(), rounds_->below(part.front()));
      }
    }
    for (const std::vector<uint32_t>& part : parts) {
      if (!isAnnotated(part.front())) complete(part);
    }
  }

  void complete(const std::vector<uint32_t>& members) {
    const uint32_t id = components_++;
    for (const uint32_t member : members) component_[member] = id;
    if (members.size() == 1 && !callsItself(members[0])) {
      completeRoutine(members[0]);
    } else {
      completeRecursion(members, id);
    }
  }

  bool callsItself(uint32_t node) const {
    for (uint32_t i = graph_.callStart[node]; i < graph_.callStart[node + 1];
         ++i) {
      if (graph_.callees[i] == node && keep(node, node)) return true;
    }
    return false;
  }

  // Takes every call of `node` that leaves component `id` into `largest`.
  void takeCalls(uint32_t node, uint32_t id, Largest& largest) const {
    for (uint32_t i = graph_.callStart[node]; i < graph_.callStart[node + 1];
         ++i) {
      const uint32_t callee = graph_.callees[i];
      if (!keep(node, callee) || component_[callee] == id) continue;
      largest.takeRoutine(*graph_.nodes[callee]);
    }
    const CallsByCaller& externals = graph_.externals;
    for (uint32_t i = externals.start[node]; i < externals.start[node + 1];
         ++i) {
      const uint32_t external = externals.routines[i];
      largest.takeExternal(bound_.externals.routines()[external], external);
    }
  }

  // The status of what `entry` holds itself: only a lower bound when a
  // file it depends on was not read whole, bounded when a calls annotation
  // adds calls to it.
  static BoundStatus ownStatus(const RoutineEntry& entry) {
    if ((entry.flags & ROUTINE_READ_INCOMPLETE) != 0) {
      return BoundStatus::kAtLeast;
    }
    return (entry.flags & ROUTINE_CALLS_ANNOTATED) != 0 ? BoundStatus::kBounded
                                                        : BoundStatus::kExact;
  }

  // Stores a computed total on `entry`, counted as `step`; `overflowed`
  // says that it lost bits before it came here (a frame beyond 32 bits).
  void store(RoutineEntry& entry, uint64_t total, const Largest& largest,
             BoundStatus status, StepKind step, bool overflowed = false) {
    entry.invocationOverhead = kCalleeOverhead;
    entry.totalBytes = static_cast<uint32_t>(total);
    entry.calleeBytes =
        entry.totalBytes - static_cast<uint32_t>(frameOf(entry));
    entry.totalWrapped = overflowed || total > UINT32_MAX;
    entry.wrapReached = entry.totalWrapped || largest.wrapped;
    entry.worstCallee = largest.routine;
    entry.worstExternal = largest.external;
    entry.bound = status;
    entry.step = step;
  }

  // A routine in no recursion: its frame and the largest total it calls.
  void completeRoutine(uint32_t node) {
    RoutineEntry& entry = *graph_.nodes[node];
    Largest largest;
    takeCalls(node, component_[node], largest);
    store(entry, frameOf(entry) + largest.bytes, largest,
          worseStatus(largest.status, ownStatus(entry)), StepKind::kFrame);
  }

  // A stack-annotated routine: its annotation, when its need is no more.
  // The need is its frame and the largest total it calls outside its
  // recursion, or `round`, what one round through the recursion needs
  // below it, when that is more; a need that wrapped, here or anywhere
  // below, exceeds every annotation. A need above the annotation is
  // counted instead, as a lower bound when the annotation closed a
  // recursion, which nothing closes now.
  void completeAnnotated(uint32_t node, std::optional<uint64_t> round) {
    RoutineEntry& entry = *graph_.nodes[node];
    component_[node] = components_++;
    Largest largest;
    takeCalls(node, component_[node], largest);
    const uint64_t frame = frameOf(entry);
    const uint64_t outside =
        largest.wrapped ? kBeyond32Bits
                        : std::min(kBeyond32Bits, frame + largest.bytes);
    const uint64_t inner = round ? addNeeds(frame, *round) : 0;
    const Annotation& annotation =
        bound_.annotations[bound_.stackOf.at(&entry)];
    if (std::max(outside, inner) <= annotation.value) {
      store(entry, annotation.value, Largest{}, BoundStatus::kBounded,
            StepKind::kStackAnnotation);
      return;
    }
    entry.flags |= ROUTINE_ANNOTATION_BELOW;
    const BoundStatus status =
        round ? BoundStatus::kAtLeast
              : worseStatus(worseStatus(BoundStatus::kBounded, largest.status),
                            ownStatus(entry));
    if (outside >= inner) {
      store(entry, frame + largest.bytes, largest, status, StepKind::kFrame);
    } else {
      // One step of the chains: what lies below it in its recursion is no
      // chain of calls.
      store(entry, inner, Largest{}, status, StepKind::kStackAnnotation);
    }
    // A need that wrapped is no number to compare; the wrap is its own
    // warning, at the routine where it happened.
    const uint64_t needed = std::max(outside, inner);
    if (needed <= UINT32_MAX) {
      warnBelow(annotation, entry, static_cast<uint32_t>(needed),
                round.has_value());
    }
  }

  void warnBelow(const Annotation& annotation, const RoutineEntry& entry,
                 uint32_t needed, bool recursion) {
    std::string text =
        std::string(entry.fullName) + " needs at least " + decimal(needed) +
        " bytes (" +
        (recursion ? "its frame and the deepest its calls need, once round "
                     "its recursion without calling it again, or outside it"
                   : "its frame and the largest total it calls outside its "
                     "recursion") +
        "), more than the " + decimal(annotation.value) +
        " this annotation gives; " + decimal(needed) + " is counted";
    if (recursion) {
      text +=
          ", as a lower bound: the annotation no longer closes the recursion";
    }
    analysis_.warnings.add(WarningSource::kAnnotations, 0,
                           bound_.annotationFile,
                           {annotation.line, annotation.name.column},
                           WarningKind::kAnnotationBelow, std::move(text));
  }

  // The depth annotated on a member of the recursion, the first in routine
  // order; the annotations' check saw that they agree.
  std::optional<uint32_t> depthOf(const std::vector<uint32_t>& members) const {
    for (const uint32_t member : members) {
      const auto found = bound_.depthOf.find(graph_.nodes[member]);
      if (found != bound_.depthOf.end()) {
        return bound_.annotations[found->second].value;
      }
    }
    return std::nullopt;
  }

  void completeRecursion(const std::vector<uint32_t>& members, uint32_t id) {
    Recursion recursion;
    uint64_t largestFrame = 0;
    Largest largest;
    BoundStatus own = BoundStatus::kExact;
    for (const uint32_t member : members) {
      recursion.members.push_back(graph_.nodes[member]);
      largestFrame = std::max(largestFrame, frameOf(*graph_.nodes[member]));
      takeCalls(member, id, largest);
      own = worseStatus(own, ownStatus(*graph_.nodes[member]));
    }
    recursion.depth = depthOf(members);
    const uint64_t depth = recursion.depth.value_or(1);
    // A frame beyond 32 bits wrapped already; the product of two 32-bit
    // numbers and a third fits 64 bits.
    const bool frameWrapped = largestFrame > UINT32_MAX;
    const uint64_t total = depth * (largestFrame & UINT32_MAX) + largest.bytes;
    recursion.largestFrame = static_cast<uint32_t>(largestFrame);
    recursion.largestFrameWrapped = frameWrapped;
    recursion.outsideBytes = largest.bytes;
    recursion.worstOutside = largest.routine;
    recursion.totalBytes = static_cast<uint32_t>(total);
    recursion.status =
        worseStatus(worseStatus(recursion.depth ? BoundStatus::kBounded
                                                : BoundStatus::kAtLeast,
                                largest.status),
                    own);
    bound_.recursions.push_back(std::move(recursion));
    const uint32_t index = static_cast<uint32_t>(bound_.recursions.size());
    const BoundStatus status = bound_.recursions.back().status;
    for (const uint32_t member : members) {
      RoutineEntry& entry = *graph_.nodes[member];
      store(entry, total, largest, status, StepKind::kRecursion, frameWrapped);
      entry.recursion = index;
    }
  }

  Analysis& analysis_;
  BoundFacts& bound_;
  const BoundGraph& graph_;
  std::vector<uint32_t> component_;  // by node: its component, as completed
  std::vector<uint32_t> whole_;      // by node: its component in the whole
  uint32_t components_ = 0;
  uint32_t wholeCount_ = 0;
  // Made for the first recursion that stack annotations close.
  std::unique_ptr<ComponentWalk> partWalk_;
  std::unique_ptr<RoundNeeds> rounds_;
};

// The roots of bound mode's walk: the top routine, then every task.
std::vector<uint32_t> rootsOf(const BoundGraph& graph,
                              const RoutineEntry* top) {
  std::vector<uint32_t> roots;
  for (uint32_t i = 0; i < graph.size(); ++i) {
    if (graph.nodes[i] == top)
      roots.insert(roots.begin(), i);
    else if ((graph.nodes[i]->flags & ROUTINE_TASK) != 0)
      roots.push_back(i);
  }
  return roots;
}

// Records what the top routine's own frame holds beyond a call's (6 bytes
// for main) and adds it to its total.
void addTopFrame(Analysis& analysis, RoutineEntry& top, uint32_t topOverhead) {
  analysis.bound.topExtra = topOverhead - kCalleeOverhead;
  const uint64_t total = uint64_t{top.totalBytes} + analysis.bound.topExtra;
  top.invocationOverhead = topOverhead;
  top.totalBytes = static_cast<uint32_t>(total);
  top.totalWrapped = top.totalWrapped || total > UINT32_MAX;
  top.wrapReached = top.wrapReached || top.totalWrapped;
  analysis.total = top.totalBytes;
}

}  // namespace

void computeBound(Analysis& analysis, RoutineEntry* top, uint32_t topOverhead) {
  BoundFacts& bound = analysis.bound;
  const BoundGraph graph = buildBoundGraph(*analysis.table, bound.externals);
  const std::vector<uint32_t> roots = rootsOf(graph, top);
  BoundComputation computation(analysis, graph);
  strongComponents(
      graph, roots, [](uint32_t, uint32_t) { return true; },
      [&](const std::vector<uint32_t>& members) {
        computation.completeWhole(members);
      });
  for (const RoutineEntry* entry : analysis.table->entries) {
    if ((entry->flags & ROUTINE_TASK) != 0) analysis.tasks.push_back(entry);
  }
  settleReach(analysis, graph, computation.whole(), roots, top != nullptr);
  if (top != nullptr) addTopFrame(analysis, *top, topOverhead);
}

namespace {

// The members of a recursion as a warning names them: up to three, then how
// many more.
std::string memberNames(const Recursion& recursion) {
  const std::vector<const RoutineEntry*>& members = recursion.members;
  if (members.size() == 1) {
    return std::string(members[0]->fullName) + " calls itself";
  }
  return firstNames(members, 3, LastJoin::kAnd) + " call each other";
}

// Warns with `text` of `kind` at `site`, a module's or the annotation
// file's.
void warnAt(Analysis& analysis, const CallSite& site, WarningKind kind,
            std::string text) {
  if (site.module == kAnnotationSite ||
      site.module >= analysis.modules.size()) {
    analysis.warnings.add(WarningSource::kAnnotations, 0,
                          analysis.bound.annotationFile,
                          {site.line, site.column}, kind, std::move(text));
    return;
  }
  analysis.warnings.add(WarningSource::kModule, site.module,
                        analysis.modules[site.module].file,
                        {site.line, site.column}, kind, std::move(text));
}

std::string unsizedText(const Analysis& analysis, const std::string& name) {
  return name +
         " is no routine of the project, so its calls count 0 bytes and every "
         "total above them is a lower bound; give its stack with a line "
         "\"stack " +
         name + " BYTES\" in " + analysis.bound.suggestedFile;
}

std::string unknownText(const Analysis& analysis, const std::string& name) {
  std::string text =
      name +
      " is neither declared nor a routine of the project; if "
      "it is a routine outside it, give its stack with \"stack " +
      name +
      " BYTES\", if it is a constant or register, say so with "
      "\"value " +
      name + "\"";
  const size_t dot = name.find('.');
  if (dot != std::string::npos) {
    const std::string first = name.substr(0, dot);
    text += " (or \"value " + first + "\" for every " + first + ".X)";
  }
  return text + " in " + analysis.bound.suggestedFile;
}

}  // namespace

void addBoundWarnings(Analysis& analysis) {
  const BoundFacts& bound = analysis.bound;
  const auto& names = bound.externals.routines();
  for (uint32_t i = 0; i < names.size(); ++i) {
    const ExternalRoutine& name = names[i];
    if (!name.reached || i >= bound.warnSites.size() ||
        bound.warnSites[i].line == 0) {
      continue;
    }
    if (name.isUnknownName()) {
      warnAt(analysis, bound.warnSites[i], WarningKind::kUnknownName,
             unknownText(analysis, name.name));
    } else if (name.isRoutine() && !name.size) {
      warnAt(analysis, bound.warnSites[i], WarningKind::kExternalCall,
             unsizedText(analysis, name.name));
    }
  }
  for (const Recursion& recursion : bound.recursions) {
    if (recursion.depth) continue;
    const RoutineEntry& first = *recursion.members.front();
    analysis.warnings.add(aboutRoutine(
        analysis, first, WarningKind::kRecursionUnbounded,
        memberNames(recursion) +
            "; without a depth the recursion counts once, so every total "
            "above it is a lower bound; give its depth with a line "
            "\"recursion " +
            std::string(first.fullName) + " DEPTH\" in " +
            bound.suggestedFile));
  }
}

}  // namespace memtally
