#include "report/html_chains.h"

#include <unordered_set>

#include "base/format.h"
#include "report/html_writer.h"

namespace memtally {
namespace {

// " = N bytes", N the member `bytes` of the step.
void appendSum(std::string& out, uint32_t bytes, std::string_view member) {
  out.append(" = ");
  appendNumber(out, bytes, member);
  out.append(" bytes");
}

void appendFrame(std::string& out, const RoutineEntry& step,
                 const StepFigures& figures) {
  out.append(": ");
  appendNumber(out, figures.overhead, "overheadBytes");
  out.append(" + ");
  appendNumber(out, step.paramBytes, "paramBytes");
  out.append(" + ");
  appendNumber(out, step.localBytes, "localBytes");
  appendSum(out, figures.bytes, "frameBytes");
}

void appendRecursion(const HtmlPage& page, std::string& out,
                     const RoutineEntry& step, const StepFigures& figures) {
  const auto found = page.bound.recursionOf.find(&step);
  out.append(", in a <a href=\"#recursion-");
  appendUnsigned(out,
                 found != page.bound.recursionOf.end() ? found->second + 1 : 0);
  out.append("\">recursion</a>: ");
  if (figures.recursion->depth) {
    appendNumber(out, figures.depth, "depth");
    out.append(" &#215; ");
  } else {
    out.append("depth unknown, counted once: ");
  }
  appendNumber(out, figures.recursion->largestFrame, "largestFrameBytes");
  if (figures.extra != 0) {
    out.append(" + ");
    appendNumber(out, figures.extra, "extraBytes");
  }
  appendSum(out, figures.bytes, "bytes");
}

void appendAnnotated(std::string& out, const StepFigures& figures) {
  out.append(", its stack annotation: ");
  appendNumber(out, figures.bytes - figures.extra, "annotatedBytes");
  if (figures.extra != 0) {
    out.append(" + ");
    appendNumber(out, figures.extra, "extraBytes");
  }
  appendSum(out, figures.bytes, "bytes");
}

// Appends one step as a list item; the first listing of a routine gets
// its "c-" id.
void appendStep(HtmlPage& page, std::unordered_set<const RoutineEntry*>& seen,
                uint32_t chain, size_t position) {
  std::string& out = page.out;
  const RoutineEntry& step = *page.chains[chain].steps[position];
  const StepFigures figures = stepFigures(page.analysis, step, position == 0);
  out.append("<li");
  if (seen.insert(&step).second) {
    out.append(" id=\"");
    appendRoutineId(out, "c-", step);
    out.push_back('"');
  }
  std::string pointer = itemPointer("chains", chain, "steps/");
  appendUnsigned(pointer, position);
  out.append(" data-json=\"").append(pointer).append("\">");
  appendRoutineLink(out, step);
  switch (figures.kind) {
    case StepKind::kFrame:
      appendFrame(out, step, figures);
      break;
    case StepKind::kRecursion:
      appendRecursion(page, out, step, figures);
      break;
    case StepKind::kStackAnnotation:
      appendAnnotated(out, figures);
      break;
  }
  out.append("</li>\n");
}

// The end of a chain: an external routine, or where it continues.
void appendEnd(HtmlPage& page, uint32_t chain) {
  const ListedChain& listed = page.chains[chain];
  std::string& out = page.out;
  if (listed.continuesAs != nullptr) {
    out.append("<li>&#8230; continues as listed above from <a href=\"#");
    appendRoutineId(out, "c-", *listed.continuesAs);
    out.append("\">");
    appendHtmlText(out, listed.continuesAs->fullName);
    out.append("</a></li>\n");
  }
  if (!listed.external) return;
  std::string pointer = itemPointer("chains", chain, "steps/");
  appendUnsigned(pointer, listed.steps.size());
  out.append("<li data-json=\"").append(pointer).append("\"><code>");
  appendHtmlText(out, page.bound.externals[*listed.external].name);
  out.append("</code>, outside the project, annotated: ");
  appendNumber(out, externalStepBytes(page.analysis, *listed.external),
               "bytes");
  out.append(" bytes</li>\n");
}

void writeChain(HtmlPage& page, std::unordered_set<const RoutineEntry*>& seen,
                uint32_t chain) {
  const ListedChain& listed = page.chains[chain];
  std::string& out = page.out;
  out.append("<h3 id=\"chain-");
  appendUnsigned(out, chain + 1);
  out.append("\">From ");
  appendRoutineLink(out, *listed.from);
  out.append(": ");
  if (page.analysis.boundMode && listed.from->bound == BoundStatus::kAtLeast) {
    out.append("at least ");
  }
  appendNumber(out, listed.from->totalBytes,
               itemPointer("chains", chain, "totalBytes"));
  out.append(" bytes</h3>\n<ol>\n");
  for (size_t i = 0; i < listed.steps.size(); ++i) {
    appendStep(page, seen, chain, i);
  }
  appendEnd(page, chain);
  out.append("</ol>\n");
}

}  // namespace

void writeChains(HtmlPage& page) {
  if (page.chains.empty()) {
    page.out.append("<p>No estimate was made, so there are no chains.</p>\n");
    return;
  }
  page.out.append(
      "<p>Where each total comes from: the calls that produced it, each "
      "routine with the bytes its invocation adds. A chain that reaches a "
      "routine an earlier chain lists, with more than a few steps still to "
      "go, stops there and links to it.</p>\n");
  std::unordered_set<const RoutineEntry*> seen;
  for (uint32_t chain = 0; chain < page.chains.size(); ++chain) {
    writeChain(page, seen, chain);
  }
}

}  // namespace memtally
