/*
 * Writes the Routines section: one table row for each entry of the routine table, in the table's
 * order, each row carrying its item's document pointer and each cell a data-json member relative
 * to it. Parameter and local bytes show for every routine; callee and total bytes only for reached
 * ones, and those whose count wrapped go through appendNeed. The Bound column is added in both the
 * head and the rows only in bound mode, so the two must keep the same test. The callee cell lists
 * project routines first, then the routines outside the project that bound mode recorded.
 */
#include "report/html_routines.h"

#include "analysis/requirement.h"
#include "report/html_writer.h"
#include "report/listings.h"

namespace memtally {
namespace {

void appendHead(std::string& out, bool boundMode) {
  out.append(
      "<table>\n<caption>Every routine, in the order of routine "
      "names</caption>\n<thead><tr><th scope=\"col\">Routine</th><th "
      "scope=\"col\">Module</th><th scope=\"col\">Params</th><th "
      "scope=\"col\">Locals</th><th scope=\"col\">Callees</th><th "
      "scope=\"col\">Total</th>");
  // This column sits between Total and Reached, as appendRow writes its cells.
  if (boundMode) out.append("<th scope=\"col\">Bound</th>");
  out.append(
      "<th scope=\"col\">Reached</th><th scope=\"col\">Calls</th><th "
      "scope=\"col\">Called by</th></tr></thead>\n<tbody>\n");
}

// Whether the total of a routine `entry` calls wrapped around, so that its
// callee bytes say nothing of what its calls need.
bool calleeWrapped(const RoutineEntry& entry) {
  // Only a routine whose own total wrapped is looked at; it then counts as wrapped when any
  // reached callee wrapped too. With no call list, nothing wrapped.
  if (!entry.wrapReached || entry.calls == nullptr) return false;
  for (const RoutineEntry* callee : entry.calls->items) {
    if (isComputed(*callee) && callee->wrapReached) return true;
  }
  return false;
}

// A cell of a number the document holds of every routine, or of a reached
// one only ("-" for another).
void appendCell(std::string& out, std::optional<uint32_t> bytes,
                std::string_view member) {
  // `member` is relative to the row's pointer, such as "paramBytes" under "/routines/3".
  out.append("<td class=\"n\">");
  if (bytes) {
    appendNumber(out, *bytes, member);
  } else {
    out.push_back('-');
  }
  out.append("</td>");
}

// The routines outside the project that `entry` calls, each with its size.
void appendExternalCallees(const HtmlPage& page, std::string& out,
                           const RoutineEntry& entry, bool first) {
  const auto found = page.bound.calls.find(&entry);
  // Routines with no recorded external calls add nothing.
  if (found == page.bound.calls.end()) return;
  // Each position indexes both page.bound.externals and the document's externalCalls array.
  for (const uint32_t position : found->second) {
    const PageName& external = page.bound.externals[position];
    if (!first) out.append(", ");
    first = false;
    out.append("<code>");
    appendHtmlText(out, external.name);
    out.append("</code> (");
    // A known size is a number at "/externalCalls/N/stackBytes"; an unknown one links to its "x-"
    // row when it is reached, and stays plain text otherwise.
    if (external.bytes) {
      appendNumber(out, *external.bytes,
                   itemPointer("externalCalls", position, "stackBytes"));
    } else if (external.reached) {
      out.append("<a href=\"#x-");
      appendIdPart(out, external.name);
      out.append("\">size unknown</a>");
    } else {
      out.append("size unknown");
    }
    out.push_back(')');
  }
}

void appendCallees(const HtmlPage& page, std::string& out,
                   const RoutineEntry& entry) {
  out.append("<td>");
  // The flag carries into appendExternalCallees, so its first name gets a comma only when project
  // callees came before it.
  bool first = true;
  for (const RoutineEntry* callee : calleesByTotal(entry)) {
    if (!first) out.append(", ");
    first = false;
    appendRoutineLink(out, *callee);
    // A call cut to break a recursion is still listed, with a note that it adds nothing.
    if (page.analysis.isCut(entry, *callee)) {
      out.append(" (cut as a recursion: counts nothing)");
    }
  }
  appendExternalCallees(page, out, entry, first);
  out.append("</td>");
}

void appendCallers(std::string& out, const RoutineEntry& entry) {
  out.append("<td>");
  bool first = true;
  for (const RoutineEntry* caller : callersByName(entry)) {
    if (!first) out.append(", ");
    first = false;
    appendRoutineLink(out, *caller);
  }
  out.append("</td></tr>\n");
}

void appendRow(HtmlPage& page, const RoutineEntry& entry, size_t position) {
  std::string& out = page.out;
  const bool reached = isComputed(entry);
  out.append("<tr id=\"");
  appendRoutineId(out, "r-", entry);
  out.append("\" data-json=\"");
  out.append(itemPointer("routines", position));
  out.append("\"><th scope=\"row\"><code data-json=\"routine\">");
  appendHtmlText(out, entry.routineName());
  out.append("</code></th><td><code data-json=\"module\">");
  appendHtmlText(out, entry.moduleName());
  out.append("</code></td>");
  appendCell(out, entry.paramBytes, "paramBytes");
  appendCell(out, entry.localBytes, "localBytes");
  // An unreached routine shows "-" for callee and total bytes whatever values the entry holds.
  const auto ifReached = [reached](uint32_t bytes) {
    return reached ? std::optional<uint32_t>(bytes) : std::nullopt;
  };
  if (reached && calleeWrapped(entry)) {
    out.append("<td class=\"n\">");
    appendNeed(out, entry.calleeBytes, true, "calleeBytes");
    out.append("</td>");
  } else {
    appendCell(out, ifReached(entry.calleeBytes), "calleeBytes");
  }
  if (reached && entry.wrapReached) {
    out.append("<td class=\"n\">");
    appendNeed(out, entry.totalBytes, true, "totalBytes");
    out.append("</td>");
  } else {
    appendCell(out, ifReached(entry.totalBytes), "totalBytes");
  }
  if (page.analysis.boundMode) {
    out.append("<td>");
    if (reached) {
      out.append("<data value=\"").append(boundStatusName(entry.bound));
      out.append("\" data-json=\"bound\">");
      // The data value keeps the status name while the visible text reads "at least".
      out.append(entry.bound == BoundStatus::kAtLeast
                     ? "at least"
                     : boundStatusName(entry.bound));
      out.append("</data>");
    } else {
      out.push_back('-');
    }
    out.append("</td>");
  }
  // The value is the document's boolean, written as text.
  out.append(reached ? "<td><data value=\"true\" data-json=\"reached\">yes"
                     : "<td><data value=\"false\" data-json=\"reached\">no");
  out.append("</data></td>");
  appendCallees(page, out, entry);
  appendCallers(out, entry);
}

}  // namespace

void writeRoutines(HtmlPage& page) {
  const std::vector<RoutineEntry*>& entries = page.analysis.table->entries;
  // An empty table gives a sentence instead of an empty table.
  if (entries.empty()) {
    page.out.append("<p>The project defines no routine.</p>\n");
    return;
  }
  appendHead(page.out, page.analysis.boundMode);
  for (size_t i = 0; i < entries.size(); ++i) {
    appendRow(page, *entries[i], i);
  }
  page.out.append("</tbody>\n</table>\n");
}

}  // namespace memtally
