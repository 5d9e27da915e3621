#include "report/html_facts.h"

#include <algorithm>

#include "analysis/call_chain.h"

namespace memtally {
namespace {

std::vector<PageExternal> readExternals(const Analysis& analysis) {
  const BoundFacts& bound = analysis.bound;
  std::vector<PageExternal> externals;
  externals.reserve(bound.externals.routines().size());
  for (const ExternalRoutine& routine : bound.externals.routines()) {
    PageExternal external;
    external.name = routine.name;
    if (routine.size) external.bytes = routine.size->bytes;
    external.reached = routine.reached;
    // The first site in a listed module, as the document's first one.
    for (const CallSite& site : routine.sites) {
      if (site.module >= analysis.modules.size()) continue;
      external.firstSite = site;
      break;
    }
    externals.push_back(external);
  }
  return externals;
}

// The external routines each routine calls, each once, in the order the
// external routines were first met.
std::unordered_map<const RoutineEntry*, std::vector<uint32_t>> readCalls(
    const ExternalCalls& externals) {
  std::unordered_map<const RoutineEntry*, std::vector<uint32_t>> calls;
  for (const ExternalCall& call : externals.calls()) {
    calls[call.caller].push_back(call.routine);
  }
  for (auto& [caller, routines] : calls) {
    std::sort(routines.begin(), routines.end());
    routines.erase(std::unique(routines.begin(), routines.end()),
                   routines.end());
  }
  return calls;
}

}  // namespace

BoundView readBoundView(const Analysis& analysis) {
  BoundView view;
  if (!analysis.boundMode) return view;
  const BoundFacts& bound = analysis.bound;
  view.annotationFile = bound.annotationFile;
  view.suggestedFile = bound.suggestedFile;
  view.externals = readExternals(analysis);
  view.calls = readCalls(bound.externals);
  for (const Recursion& recursion : bound.recursions) {
    const uint32_t position = static_cast<uint32_t>(view.recursions.size());
    view.recursions.push_back({recursion.members, recursion.depth,
                               recursion.largestFrame, recursion.totalBytes,
                               recursion.status});
    for (const RoutineEntry* member : recursion.members) {
      view.recursionOf.emplace(member, position);
    }
  }
  return view;
}

std::vector<PageChain> readChains(const Analysis& analysis) {
  std::vector<PageChain> chains;
  if (analysis.top == nullptr) return chains;
  for (ListedChain& listed : listChains(analysis)) {
    chains.push_back({listed.from, std::move(listed.steps), listed.continuesAs,
                      listed.external});
  }
  return chains;
}

std::vector<const RoutineEntry*> readChainStarts(const Analysis& analysis) {
  return chainStarts(analysis);
}

PageStep readStep(const Analysis& analysis, const RoutineEntry& step,
                  bool first) {
  const StepFigures figures = stepFigures(analysis, step, first);
  PageStep page;
  page.overhead = figures.overhead;
  page.depth = figures.depth;
  page.extra = figures.extra;
  page.bytes = figures.bytes;
  switch (figures.kind) {
    case StepKind::kFrame:
      page.kind = PageStepKind::kFrame;
      break;
    case StepKind::kRecursion:
      page.kind = PageStepKind::kRecursion;
      page.recursion = static_cast<uint32_t>(figures.recursion -
                                             analysis.bound.recursions.data());
      break;
    case StepKind::kStackAnnotation:
      page.kind = PageStepKind::kStackAnnotation;
      break;
  }
  return page;
}

}  // namespace memtally
