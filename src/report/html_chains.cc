/*
 * Writes the chains section of the HTML page. For each entry of page.chains in order, it writes a
 * heading with the starting routine's total, an ordered list of the steps, the chain's end and,
 * for a bound-mode lower bound, what the total leaves out. Each step's figures come from readStep
 * and are shown in one of three forms: a frame sum, a recursion product or a stack annotation. One
 * `seen` set is shared across all chains, so only the first listing of a routine carries its "c-"
 * id, which the "continues as" links point at.
 */
#include "report/html_chains.h"

#include <unordered_set>

#include "base/format.h"
#include "report/html_lower_bound.h"
#include "report/html_writer.h"

namespace memtally {
namespace {

// " = N bytes", N the member `bytes` of the step.
void appendSum(std::string& out, const PageStep& figures,
               std::string_view member) {
  out.append(" = ");
  appendNeed(out, figures.bytes, figures.wrapped, member);
  out.append(" bytes");
}

// Frame step: overhead + parameter bytes + local bytes = frame bytes. The overhead comes from
// readStep, and the other two come from the routine's own entry.
void appendFrame(std::string& out, const RoutineEntry& step,
                 const PageStep& figures) {
  out.append(": ");
  appendNumber(out, figures.overhead, "overheadBytes");
  out.append(" + ");
  appendNumber(out, step.paramBytes, "paramBytes");
  out.append(" + ");
  appendNumber(out, step.localBytes, "localBytes");
  appendSum(out, figures, "frameBytes");
}

// Recursion step: depth × the recursion's largest frame, plus any extra bytes, equals the step's
// bytes. figures.recursion indexes page.bound.recursions.
void appendRecursion(const HtmlPage& page, std::string& out,
                     const PageStep& figures) {
  const PageRecursion& recursion = page.bound.recursions[figures.recursion];
  out.append(", in a <a href=\"#recursion-");
  // Anchors are one-based, so recursion 0 links to "#recursion-1".
  appendUnsigned(out, figures.recursion + 1);
  out.append("\">recursion</a>: ");
  // With no annotated depth, the factor is left out and the text says the frame is counted once.
  if (recursion.depth) {
    appendNumber(out, figures.depth, "depth");
    out.append(" &#215; ");
  } else {
    out.append("depth unknown, counted once: ");
  }
  appendNeed(out, recursion.largestFrame, recursion.largestFrameWrapped,
             "largestFrameBytes");
  // Zero extra bytes are not shown at all.
  if (figures.extra != 0) {
    out.append(" + ");
    appendNumber(out, figures.extra, "extraBytes");
  }
  appendSum(out, figures, "bytes");
}

void appendAnnotated(std::string& out, const PageStep& figures) {
  out.append(", its stack annotation: ");
  // The annotated size is recovered as bytes minus extra, so the line reads annotated + extra =
  // bytes.
  appendNeed(out, figures.bytes - figures.extra, figures.wrapped,
             "annotatedBytes");
  if (figures.extra != 0) {
    out.append(" + ");
    appendNumber(out, figures.extra, "extraBytes");
  }
  appendSum(out, figures, "bytes");
}

// Appends one step as a list item; the first listing of a routine gets
// its "c-" id.
void appendStep(HtmlPage& page, std::unordered_set<const RoutineEntry*>& seen,
                uint32_t chain, size_t position) {
  std::string& out = page.out;
  const RoutineEntry& step = *page.chains[chain].steps[position];
  // readStep is told whether this is the chain's first step.
  const PageStep figures = readStep(page.analysis, step, position == 0);
  out.append("<li");
  // insert succeeds only the first time a routine is listed in any chain, which keeps each "c-" id
  // unique on the page.
  if (seen.insert(&step).second) {
    out.append(" id=\"");
    appendRoutineId(out, "c-", step);
    out.push_back('"');
  }
  // The pointer names this step, for example chain 2, step 3: itemPointer("chains", 2, "steps/")
  // followed by "3".
  std::string pointer = itemPointer("chains", chain, "steps/");
  appendUnsigned(pointer, position);
  out.append(" data-json=\"").append(pointer).append("\">");
  appendRoutineLink(out, step);
  switch (figures.kind) {
    case PageStepKind::kFrame:
      appendFrame(out, step, figures);
      break;
    case PageStepKind::kRecursion:
      appendRecursion(page, out, figures);
      break;
    case PageStepKind::kStackAnnotation:
      appendAnnotated(out, figures);
      break;
  }
  out.append("</li>\n");
}

// The end of a chain: an external routine, or where it continues.
void appendEnd(HtmlPage& page, uint32_t chain) {
  const PageChain& listed = page.chains[chain];
  std::string& out = page.out;
  // A chain that stops early links to the "c-" id that appendStep gave the routine's first
  // listing.
  if (listed.continuesAs != nullptr) {
    out.append("<li>&#8230; continues as listed above from <a href=\"#");
    appendRoutineId(out, "c-", *listed.continuesAs);
    out.append("\">");
    appendHtmlText(out, listed.continuesAs->fullName);
    out.append("</a></li>\n");
  }
  if (!listed.external) return;
  // The external routine takes the position just past the last step, so a chain of 4 steps points
  // at "steps/4".
  std::string pointer = itemPointer("chains", chain, "steps/");
  appendUnsigned(pointer, listed.steps.size());
  const PageName& external = page.bound.externals[*listed.external];
  out.append("<li data-json=\"").append(pointer).append("\"><code>");
  appendHtmlText(out, external.name);
  out.append("</code>, outside the project, annotated: ");
  // An external routine with no known size is written here as 0.
  appendNumber(out, external.bytes.value_or(0), "bytes");
  out.append(" bytes</li>\n");
}

// After the chain of a total that is only a lower bound, what it leaves
// out and where to say what that needs, as --path says it.
void appendChainLeftOut(HtmlPage& page, const RoutineEntry& from) {
  // Only a bound-mode lower bound has a left-out list; any other total writes nothing.
  if (!page.analysis.boundMode || from.bound != BoundStatus::kAtLeast) return;
  const LeftOut* leftOut = leftOutOf(page.analysis.bound, from);
  const std::optional<std::string> pointer = leftOutPointer(page, from);
  // Nothing is written when there is no record, when it is empty, or when no pointer can be
  // formed.
  if (leftOut == nullptr || leftOut->empty() || !pointer) return;
  page.out.append("<p>At least: ");
  appendLeftOutBelow(page, *leftOut, *pointer, page.bound.suggestedFile);
  page.out.append("</p>\n");
}

void writeChain(HtmlPage& page, std::unordered_set<const RoutineEntry*>& seen,
                uint32_t chain) {
  const PageChain& listed = page.chains[chain];
  std::string& out = page.out;
  out.append("<h3 id=\"chain-");
  appendUnsigned(out, chain + 1);
  out.append("\">From ");
  appendRoutineLink(out, *listed.from);
  out.append(": ");
  // "at least" is added only when the total did not wrap; appendNeed receives the wrap flag
  // itself.
  if (page.analysis.boundMode && listed.from->bound == BoundStatus::kAtLeast &&
      !listed.from->wrapReached) {
    out.append("at least ");
  }
  appendNeed(out, listed.from->totalBytes, listed.from->wrapReached,
             itemPointer("chains", chain, "totalBytes"));
  out.append(" bytes</h3>\n<ol>\n");
  for (size_t i = 0; i < listed.steps.size(); ++i) {
    appendStep(page, seen, chain, i);
  }
  // The end item stays inside the list, and the left-out paragraph follows after the list is
  // closed.
  appendEnd(page, chain);
  out.append("</ol>\n");
  appendChainLeftOut(page, *listed.from);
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
  // Chains are written in order, so a routine's id goes to the earliest chain that lists it.
  std::unordered_set<const RoutineEntry*> seen;
  for (uint32_t chain = 0; chain < page.chains.size(); ++chain) {
    writeChain(page, seen, chain);
  }
}

}  // namespace memtally
