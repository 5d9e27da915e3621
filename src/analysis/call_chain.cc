#include "analysis/call_chain.h"

#include <cstddef>
#include <unordered_set>

#include "analysis/requirement.h"

namespace memtally {

uint32_t frameBytes(const RoutineEntry& entry) {
  return entry.invocationOverhead + entry.paramBytes + entry.localBytes;
}

std::vector<const RoutineEntry*> deepestChain(const RoutineEntry& from) {
  // Each worst callee finished before its caller, so the walk ends.
  std::vector<const RoutineEntry*> chain;
  for (const RoutineEntry* step = &from; step != nullptr;
       step = step->worstCallee) {
    chain.push_back(step);
  }
  return chain;
}

std::vector<const RoutineEntry*> chainStarts(const Analysis& analysis) {
  std::vector<const RoutineEntry*> starts;
  if (analysis.top != nullptr) starts.push_back(analysis.top);
  starts.insert(starts.end(), analysis.tasks.begin(), analysis.tasks.end());
  return starts;
}

namespace {

// A chain goes on in full through a routine listed already when no more
// than this many steps remain: a short shared tail, such as the one routine
// that sends a byte, reads better whole than as a reference. It keeps the
// chains together within this many steps per chain of the project's size.
constexpr size_t kLongestRepeatedTail = 8;

// True when the chain from `step` has more than kLongestRepeatedTail steps.
bool isLongTail(const RoutineEntry* step) {
  for (size_t n = 0; n <= kLongestRepeatedTail; ++n) {
    if (step == nullptr) return false;
    step = step->worstCallee;
  }
  return true;
}

}  // namespace

std::vector<ListedChain> listChains(const Analysis& analysis) {
  std::vector<ListedChain> chains;
  std::unordered_set<const RoutineEntry*> listed;
  for (const RoutineEntry* start : chainStarts(analysis)) {
    ListedChain chain{start, {start}, nullptr, std::nullopt};
    listed.insert(start);
    for (const RoutineEntry* step = start->worstCallee; step != nullptr;
         step = step->worstCallee) {
      if (!listed.insert(step).second && isLongTail(step)) {
        chain.continuesAs = step;
        break;
      }
      chain.steps.push_back(step);
    }
    if (chain.continuesAs == nullptr) {
      chain.external = worstExternalOf(*chain.steps.back());
    }
    chains.push_back(std::move(chain));
  }
  return chains;
}

StepFigures stepFigures(const Analysis& analysis, const RoutineEntry& step,
                        bool first) {
  StepFigures figures;
  if (!analysis.boundMode) {
    figures.overhead = step.invocationOverhead;
    figures.bytes = frameBytes(step);
    figures.wrapped = wideFrameBytes(step, figures.overhead) > UINT32_MAX;
    return figures;
  }
  // The top routine's total holds its own frame's extra bytes. Only its own
  // chain counts them: a chain reaching it from a task counts a call of it.
  const uint32_t held = &step == analysis.top ? analysis.bound.topExtra : 0;
  const uint32_t extra = first ? held : 0;
  figures.kind = step.step;
  switch (figures.kind) {
    case StepKind::kRecursion:
      figures.recursion = recursionOf(analysis, step);
      figures.depth = figures.recursion->depth.value_or(1);
      figures.extra = extra;
      figures.bytes = figures.depth * figures.recursion->largestFrame + extra;
      figures.wrapped =
          figures.recursion->largestFrameWrapped ||
          uint64_t{figures.depth} * figures.recursion->largestFrame + extra >
              UINT32_MAX;
      return figures;
    case StepKind::kStackAnnotation:
      figures.extra = extra;
      figures.bytes = step.totalBytes - held + extra;
      // Only a round through a recursion above its annotation can wrap.
      figures.wrapped = step.totalWrapped;
      return figures;
    case StepKind::kFrame:
      break;
  }
  figures.overhead = first ? step.invocationOverhead : kCalleeOverhead;
  figures.bytes = figures.overhead + step.paramBytes + step.localBytes;
  figures.wrapped = wideFrameBytes(step, figures.overhead) > UINT32_MAX;
  return figures;
}

uint32_t externalStepBytes(const Analysis& analysis, uint32_t index) {
  const std::optional<ExternalSize>& size =
      analysis.bound.externals.routines()[index].size;
  return size ? size->bytes : 0;
}

}  // namespace memtally
