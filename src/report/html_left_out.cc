/*
 * Writes the page's section on what the numbers leave out, appending HTML to the page's output
 * buffer. writeLeftOut sets the order: the warnings, then the files with reading problems gathered
 * from those same warnings, then, in bound mode only, the unsized external routines, the reached
 * unknown names and the recursions from the page's BoundView, and last the run's messages. Rows
 * and items carry ids (w-N, x- and u- with the name's id part, recursion-N) that other sections
 * link to. They also carry data-json pointers to the matching items of the document, so every
 * position written must be the item's position in the document's array.
 */
#include "report/html_left_out.h"

#include <string_view>
#include <unordered_map>

#include "base/format.h"
#include "report/html_writer.h"

namespace memtally {
namespace {

// Ids count from 1, so the warning at position 0 gets the id "w-1". The data-json pointer keeps
// the 0-based position.
void appendWarning(std::string& out, const Warning& warning, size_t position) {
  out.append("<li id=\"w-");
  appendUnsigned(out, position + 1);
  out.append("\" data-json=\"");
  out.append(itemPointer("warnings", position)).append("\"><code>");
  appendHtmlText(out, warning.file);
  // A line of 0 marks a warning without a place, and it shows as the file alone.
  if (warning.line != 0) {
    out.push_back(':');
    appendNumber(out, warning.line, "line");
    out.push_back(':');
    appendNumber(out, warning.column, "column");
  }
  out.append("</code>: <span data-json=\"message\">");
  appendHtmlText(out, warning.message);
  out.append("</span></li>\n");
}

// Without warnings, the section writes a "None" paragraph and no list. Otherwise it writes an
// ordered list in the listing's order, so each item's number matches its w-N id.
void writeWarnings(HtmlPage& page, const WarningLog::Listing& warnings) {
  std::string& out = page.out;
  out.append("<h3>Warnings</h3>\n");
  if (warnings.empty()) {
    out.append(
        "<p>None: <code>--check</code> finds nothing that makes the "
        "estimate doubtful.</p>\n");
    return;
  }
  out.append(
      "<p>Where the estimate cannot be trusted, as "
      "<code>--check</code> says it, at the place in the file:</p>\n"
      "<ol>\n");
  for (size_t i = 0; i < warnings.size(); ++i) {
    appendWarning(out, warnings[i].get(), i);
  }
  out.append("</ol>\n");
}

// The files not read whole, each once in the order of the warnings, with
// links to the warnings that say what was lost.
void writeUnreadFiles(HtmlPage& page, const WarningLog::Listing& warnings) {
  std::string& out = page.out;
  out.append("<h3 id=\"unread-files\">Files not read whole</h3>\n");
  std::vector<std::string_view> files;
  std::vector<std::vector<size_t>> problems;
  std::unordered_map<std::string_view, size_t> positions;
  // files and problems grow together, and positions maps a file to its index in both. Each file
  // therefore appears once, in the order of its first reading problem. For example, problems at
  // positions 1 (a), 3 (b) and 4 (a) give "a: warning 2 warning 5" and "b: warning 4".
  for (size_t i = 0; i < warnings.size(); ++i) {
    const Warning& warning = warnings[i].get();
    if (!isReadingProblem(warning)) continue;
    const auto [at, isNew] = positions.emplace(warning.file, files.size());
    if (isNew) {
      files.push_back(warning.file);
      problems.emplace_back();
    }
    problems[at->second].push_back(i);
  }
  if (files.empty()) {
    out.append("<p>None: every file was read whole.</p>\n");
    return;
  }
  out.append(
      "<p>Part of each of these files was not counted, as its warnings "
      "say: ");
  // The consequence stated depends on the mode: bound mode turns dependent totals into lower
  // bounds, and classic mode only warns the estimate may miss code.
  out.append(page.analysis.boundMode
                 ? "every total that depends on one is only a lower bound"
                 : "the estimate may miss what stood there");
  out.append(", and the budget's gate never passes.</p>\n<ul>\n");
  for (size_t f = 0; f < files.size(); ++f) {
    out.append("<li><code data-json=\"");
    // The file's data-json points at the file member of its first reading-problem warning.
    out.append(itemPointer("warnings", problems[f].front(), "file"));
    out.append("\">");
    appendHtmlText(out, files[f]);
    out.append("</code>:");
    for (const size_t i : problems[f]) {
      out.append(" <a href=\"#w-");
      // Both the link target and its text use i + 1, matching the ids appendWarning gives.
      appendUnsigned(out, i + 1);
      out.append("\">warning ");
      appendUnsigned(out, i + 1);
      out.append("</a>");
    }
    out.append("</li>\n");
  }
  out.append("</ul>\n");
}

// Appends "stack NAME BYTES" in <code>: the annotation that sizes a
// routine outside the project.
void appendSizeAnnotation(std::string& out, std::string_view name) {
  out.append("<code>stack ");
  appendHtmlText(out, name);
  out.append(" BYTES</code>");
}

// Appends "FILE:LINE:COLUMN" of the first use of `name`, where --check
// warns about it, each part the member of its site in the document; "-"
// when nothing reaches it.
void appendFirstUse(std::string& out, const PageName& name) {
  // A name that nothing reaches has no firstUse, and its cell shows a lone "-".
  if (!name.firstUse) {
    out.push_back('-');
    return;
  }
  const PageSite& site = *name.firstUse;
  // These pointers are relative, as "sites/N/line", where N is the position readFirstUse counted
  // among the name's sites in the document.
  std::string pointer = "sites/";
  appendUnsigned(pointer, site.position);
  out.append("<code><span data-json=\"").append(pointer).append("/file\">");
  appendHtmlText(out, site.file);
  out.append("</span>:");
  appendNumber(out, site.line, pointer + "/line");
  out.push_back(':');
  appendNumber(out, site.column, pointer + "/column");
  out.append("</code>");
}

// Opens the row of an external name: its id, its item of the document and
// its name.
void openNameRow(std::string& out, const PageName& name, std::string_view id,
                 std::string_view array, size_t position) {
  // The id is the prefix followed by the name's id part, the same form the lower-bound links build
  // with "x-" and "u-". The row is left inside an open cell, which the caller fills and closes
  // with "</td></tr>".
  out.append("<tr id=\"").append(id);
  appendIdPart(out, name.name);
  out.append("\" data-json=\"");
  out.append(itemPointer(array, position));
  out.append("\"><th scope=\"row\"><code data-json=\"name\">");
  appendHtmlText(out, name.name);
  out.append("</code></th><td>");
  appendFirstUse(out, name);
  out.append("</td><td>");
}

void writeExternals(HtmlPage& page) {
  std::string& out = page.out;
  out.append("<h3>Routines outside the project without a size</h3>\n");
  bool any = false;
  // i is the position in externals, which is the document's externalCalls array, so the item
  // pointer stays right even though sized and unreached routines are skipped.
  for (size_t i = 0; i < page.bound.externals.size(); ++i) {
    const PageName& external = page.bound.externals[i];
    if (!external.reached || external.bytes) continue;
    if (!any) {
      out.append(
          "<p>Each counts nothing, so every total above it is only a "
          "lower bound. A line in <code>");
      appendHtmlText(out, page.bound.suggestedFile);
      out.append(
          "</code> with the bytes the routine needs, all it calls "
          "included, settles it.</p>\n<table>\n<thead><tr><th "
          "scope=\"col\">Routine</th><th scope=\"col\">First "
          "call</th><th scope=\"col\">Annotation</th></tr></thead>\n"
          "<tbody>\n");
    }
    any = true;
    openNameRow(out, external, "x-", "externalCalls", i);
    appendSizeAnnotation(out, external.name);
    out.append("</td></tr>\n");
  }
  out.append(any ? "</tbody>\n</table>\n"
                 : "<p>None: every routine outside the project that bound "
                   "mode reached has a size.</p>\n");
}

// Appends the annotations that would settle an unknown name, as the
// unknown-name warning gives them: "stack NAME BYTES" for a routine
// outside the project, "value NAME" for a constant or register (and
// "value FIRST" for every FIRST.X of a qualified name).
void appendNameAnnotations(std::string& out, std::string_view name) {
  // The output spans two cells: it closes the cell of the stack annotation and fills the next one.
  // Only the first dot counts, so "Debug.Print" also offers "value Debug" for every Debug.X, and
  // "A.B.C" offers "value A".
  appendSizeAnnotation(out, name);
  out.append("</td><td><code>value ");
  appendHtmlText(out, name);
  out.append("</code>");
  const size_t dot = name.find('.');
  if (dot == std::string_view::npos) return;
  const std::string_view first = name.substr(0, dot);
  out.append(", or <code>value ");
  appendHtmlText(out, first);
  out.append("</code> for every <code>");
  appendHtmlText(out, first);
  out.append(".X</code>");
}

void appendRecursion(HtmlPage& page, const PageRecursion& recursion,
                     size_t position) {
  std::string& out = page.out;
  // The id is recursion-N with N = position + 1, the target the lower-bound links build.
  out.append("<tr id=\"recursion-");
  appendUnsigned(out, position + 1);
  out.append("\" data-json=\"");
  out.append(itemPointer("recursions", position)).append("\"><td>");
  for (size_t i = 0; i < recursion.members.size(); ++i) {
    if (i > 0) out.append(", ");
    appendRoutineLink(out, *recursion.members[i]);
  }
  out.append("</td><td class=\"n\">");
  if (recursion.depth) {
    appendNumber(out, *recursion.depth, "depth");
  } else {
    // Without an annotated depth, the cell names the annotation line that settles it, written with
    // the first member's full name.
    out.append(
        "<strong class=\"bad\">unknown</strong>, counted once: "
        "<code>recursion ");
    appendHtmlText(out, recursion.members.front()->fullName);
    out.append(" DEPTH</code> settles it");
  }
  out.append("</td><td class=\"n\">");
  appendNumber(out, recursion.largestFrame, "largestFrameBytes");
  out.append("</td><td class=\"n\">");
  appendNumber(out, recursion.totalBytes, "totalBytes");
  out.append("</td><td><data value=\"");
  // The data value always holds the status name for machine readers. The visible text replaces it
  // with "at least" for kAtLeast only.
  out.append(boundStatusName(recursion.status));
  out.append("\" data-json=\"bound\">");
  out.append(recursion.status == BoundStatus::kAtLeast
                 ? "at least"
                 : boundStatusName(recursion.status));
  out.append("</data></td></tr>\n");
}

void writeRecursions(HtmlPage& page) {
  std::string& out = page.out;
  out.append("<h3>Recursions</h3>\n");
  if (page.bound.recursions.empty()) {
    out.append(
        "<p>None: no routine that bound mode reached calls itself, "
        "directly or through others.</p>\n");
    return;
  }
  out.append(
      "<p>A recursion needs its depth times its largest frame; without a "
      "depth it counts once and every total above it is only a lower "
      "bound.</p>\n<table>\n<thead><tr><th scope=\"col\">Members</th><th "
      "scope=\"col\">Depth</th><th scope=\"col\">Largest frame</th><th "
      "scope=\"col\">Total</th><th scope=\"col\">Bound</th></tr></thead>\n"
      "<tbody>\n");
  for (size_t i = 0; i < page.bound.recursions.size(); ++i) {
    appendRecursion(page, page.bound.recursions[i], i);
  }
  out.append("</tbody>\n</table>\n");
}

void writeMessages(HtmlPage& page) {
  std::string& out = page.out;
  const std::vector<Message>& closing = page.request.closing;
  // The analysis's own messages come first, then the request's closing ones. i runs across both,
  // so the "messages" pointer indexes the combined list. With no messages, nothing is written, not
  // even a heading.
  const size_t count = page.analysis.messages.size() + closing.size();
  if (count == 0) return;
  out.append(
      "<h3>Messages</h3>\n<p>What the run writes on standard "
      "error:</p>\n<ul>\n");
  for (size_t i = 0; i < count; ++i) {
    const size_t own = page.analysis.messages.size();
    std::string_view text =
        i < own ? page.analysis.messages[i].text : closing[i - own].text;
    // One trailing newline is dropped because the list item already ends the line. An empty text
    // passes through unchanged.
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    out.append("<li data-json=\"");
    out.append(itemPointer("messages", i, "text")).append("\">");
    appendHtmlText(out, text);
    out.append("</li>\n");
  }
  out.append("</ul>\n");
}

}  // namespace

void writeUnknownNames(HtmlPage& page) {
  std::string& out = page.out;
  out.append("<h3>Names neither declared nor routines of the project</h3>\n");
  bool any = false;
  // As in writeExternals, only reached names get rows and the header is written lazily, while i
  // keeps each name's position in the document's unknownNames.
  for (size_t i = 0; i < page.bound.unknownNames.size(); ++i) {
    const PageName& name = page.bound.unknownNames[i];
    if (!name.reached) continue;
    if (!any) {
      out.append(
          "<p>Each may be a function of the system library called without "
          "parentheses, which counts nothing, so every total above it is "
          "only a lower bound. One line in <code>");
      appendHtmlText(out, page.bound.suggestedFile);
      out.append(
          "</code> settles it: the bytes it needs if it is a routine "
          "outside the project, all it calls included, or that it is no "
          "call if it is a constant or register.</p>\n<table>\n"
          "<thead><tr><th scope=\"col\">Name</th><th scope=\"col\">First "
          "use</th><th scope=\"col\">If a routine outside the project</th><th "
          "scope=\"col\">If a constant or register</th></tr></thead>\n"
          "<tbody>\n");
    }
    any = true;
    openNameRow(out, name, "u-", "unknownNames", i);
    appendNameAnnotations(out, name.name);
    out.append("</td></tr>\n");
  }
  out.append(any ? "</tbody>\n</table>\n"
                 : "<p>None: every name that bound mode reached is declared, "
                   "a routine or classified by an annotation.</p>\n");
}

void writeLeftOut(HtmlPage& page) {
  // The listing is taken once and shared by both sections, so the w-N ids and the links to them
  // use the same positions.
  const WarningLog::Listing warnings = page.analysis.warnings.ordered();
  writeWarnings(page, warnings);
  writeUnreadFiles(page, warnings);
  // The bound-mode sections read page.bound, which readBoundView leaves empty for a classic
  // analysis, and they are written only in bound mode.
  if (page.analysis.boundMode) {
    writeExternals(page);
    writeUnknownNames(page);
    writeRecursions(page);
  }
  writeMessages(page);
}

}  // namespace memtally
