#include "report/html_facts.h"

#include <algorithm>

#include "analysis/call_chain.h"

namespace memtally {
namespace {

// The site of `name` where --check warns about it, with its position
// among the sites the document lists (those in a listed module or in the
// annotation file); none when nothing reaches it.
std::optional<PageSite> readFirstUse(const Analysis& analysis,
                                     const ExternalRoutine& name,
                                     const CallSite& warned) {
  if (warned.line == 0) return std::nullopt;
  uint32_t position = 0;
  for (const CallSite& site : name.sites) {
    const bool inAnnotations = site.module == kAnnotationSite;
    if (!inAnnotations && site.module >= analysis.modules.size()) continue;
    if (site.module == warned.module && site.line == warned.line &&
        site.column == warned.column) {
      return PageSite{inAnnotations
                          ? std::string_view(analysis.bound.annotationFile)
                          : analysis.modules[site.module].file,
                      site.line, site.column, position};
    }
    ++position;
  }
  return std::nullopt;
}

// Reads the external routines and the unknown names into `view`, each
// list in the order of the analysis's external names, as the document
// lists them.
void readNames(const Analysis& analysis, BoundView& view) {
  const BoundFacts& bound = analysis.bound;
  const auto& names = bound.externals.routines();
  view.positions.assign(names.size(), std::nullopt);
  for (size_t i = 0; i < names.size(); ++i) {
    const ExternalRoutine& name = names[i];
    std::vector<PageName>* list = name.isRoutine()       ? &view.externals
                                  : name.isUnknownName() ? &view.unknownNames
                                                         : nullptr;
    if (list == nullptr) continue;
    PageName page;
    page.name = name.name;
    if (name.size) page.bytes = name.size->bytes;
    page.reached = name.reached;
    if (i < bound.warnSites.size()) {
      page.firstUse = readFirstUse(analysis, name, bound.warnSites[i]);
    }
    view.positions[i] = static_cast<uint32_t>(list->size());
    list->push_back(page);
  }
}

// The external routines each routine calls, each once, in the order the
// external routines were first met, by their positions in `view`.
std::unordered_map<const RoutineEntry*, std::vector<uint32_t>> readCalls(
    const ExternalCalls& externals, const BoundView& view) {
  std::unordered_map<const RoutineEntry*, std::vector<uint32_t>> calls;
  for (const ExternalCall& call : externals.calls()) {
    if (!externals.routines()[call.routine].isRoutine()) continue;
    calls[call.caller].push_back(*view.positions[call.routine]);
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
  readNames(analysis, view);
  view.calls = readCalls(bound.externals, view);
  for (const Recursion& recursion : bound.recursions) {
    const uint32_t position = static_cast<uint32_t>(view.recursions.size());
    view.recursions.push_back({recursion.members, recursion.depth,
                               recursion.largestFrame, recursion.totalBytes,
                               recursion.status,
                               recursion.largestFrameWrapped});
    for (const RoutineEntry* member : recursion.members) {
      view.recursionOf.emplace(member, position);
    }
  }
  return view;
}

std::vector<PageChain> readChains(const Analysis& analysis,
                                  const BoundView& bound) {
  std::vector<PageChain> chains;
  if (analysis.top == nullptr) return chains;
  for (ListedChain& listed : listChains(analysis)) {
    // The routine whose size ends a chain is sized: one of the externals.
    std::optional<uint32_t> external;
    if (listed.external && *listed.external < bound.positions.size()) {
      external = bound.positions[*listed.external];
    }
    chains.push_back(
        {listed.from, std::move(listed.steps), listed.continuesAs, external});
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
  page.wrapped = figures.wrapped;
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
