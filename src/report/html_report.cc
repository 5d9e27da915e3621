/*
 * Assembles the whole --html page in HtmlPage::out and writes it with one call once it is
 * complete: the head with its inline style, a header holding the verdict and a contents line, one
 * section for each entry of kSections, and a footer of the run's inputs. Building the HtmlPage
 * works out the facts the sections share before any of them writes. kSections drives both the
 * contents links and the order of the sections, so an entry added there shows in both.
 */
#include "report/html_report.h"

#include <iterator>
#include <string>

#include "base/iso_time.h"
#include "base/version.h"
#include "report/html_call_trees.h"
#include "report/html_chains.h"
#include "report/html_left_out.h"
#include "report/html_ram_strip.h"
#include "report/html_routines.h"
#include "report/html_tasks.h"
#include "report/html_verdict.h"
#include "report/html_writer.h"

namespace memtally {
namespace {

// The page's one style sheet. It only makes the page easier on the eye:
// without it (a server whose policy blocks inline styles) every section
// still reads, and the pictures draw with their own attributes.
constexpr char kStyle[] =
    "body{font-family:system-ui,sans-serif;line-height:1.45;color:#1b1b1b;"
    "background:#fff;max-width:84rem;margin:0 auto;padding:0 1rem 2rem}\n"
    "h1{font-size:1.6rem}h2{margin-top:2.2rem;border-bottom:2px solid #ddd}\n"
    "table{border-collapse:collapse;margin:.6rem 0}\n"
    "th,td{border:1px solid #bbb;padding:.15rem .45rem;text-align:left;"
    "vertical-align:top}\n"
    "thead th{background:#f0f0f0}td.n{text-align:right}\n"
    "td a,th a{display:inline-block;min-width:24px;min-height:24px;"
    "line-height:24px}\n"
    "code{font-family:ui-monospace,Consolas,monospace;font-size:.95em}\n"
    ".bad{color:#a33a00;font-weight:bold}.good{color:#00674a}\n"
    ".verdict{font-size:1.15rem}\n"
    ".columns{display:flex;flex-wrap:wrap;gap:1rem;align-items:flex-end}\n"
    "figure{margin:0}figcaption{max-width:22rem}\n"
    "details details,details>ul{margin-left:1.1rem}\n"
    "summary{cursor:pointer;padding:.2rem 0}summary br{display:none}\n"
    "ul.tree{list-style:none;padding-left:0}\n"
    ":target{outline:3px solid #0072b2}\n"
    "footer dl{display:grid;grid-template-columns:max-content auto;"
    "gap:.1rem 1rem}footer dd{margin:0}\n";

// The sections after the verdict: their ids, headings and writers, in
// the order of a reader's questions.
struct Section {
  // The fragment id: the section gets it, and its heading gets it with "-h" added.
  const char* id;
  const char* heading;
  // Appends the section's content only; writeHtmlReport opens and closes the section around it.
  void (*write)(HtmlPage& page);
};
constexpr Section kSections[] = {
    {"ram", "Where the RAM goes", writeRamStrip},
    {"tasks", "Task stacks", writeTaskStacks},
    {"chains", "Deepest call chains", writeChains},
    {"left-out", "What the numbers leave out", writeLeftOut},
    {"routines", "Routines", writeRoutines},
    {"trees", "Call trees", writeCallTrees},
};

void writeHead(HtmlPage& page) {
  std::string& out = page.out;
  out.append(
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, "
      "initial-scale=1\">\n<meta name=\"generator\" content=\"Memtally ");
  // kVersion is escaped because it lands inside an attribute value.
  appendHtmlText(out, kVersion);
  out.append("\">\n<title>");
  appendHtmlText(out, pageTitle(page));
  out.append("</title>\n<style>\n");
  out.append(kStyle);
  out.append("</style>\n</head>\n<body>\n");
}

// The sections, as links in a line of text.
void writeContents(std::string& out) {
  out.append("<nav aria-label=\"Sections\">\n<p>In this page: ");
  for (size_t i = 0; i < std::size(kSections); ++i) {
    // Six sections read "A, B, C, D, E and F": from the second on, each gets ", " but the last,
    // whose i + 1 equals the count, which gets " and ".
    if (i > 0) out.append(i + 1 < std::size(kSections) ? ", " : " and ");
    // Ids and headings are appended without escaping, so the entries of kSections must hold no
    // markup characters.
    out.append("<a href=\"#").append(kSections[i].id).append("\">");
    out.append(kSections[i].heading).append("</a>");
  }
  out.append(".</p>\n</nav>\n");
}

// Appends a term of the footer and opens its description.
void appendTerm(std::string& out, std::string_view term) {
  out.append("<dt>").append(term).append("</dt><dd>");
}

void writeFooter(HtmlPage& page) {
  const Analysis& analysis = page.analysis;
  std::string& out = page.out;
  out.append("<footer>\n<dl>\n");
  appendTerm(out, "Project file");
  // Each data-json names the member of the --json document that the value equals.
  out.append("<code data-json=\"/project\">");
  appendHtmlText(out, analysis.projectFile);
  out.append("</code></dd>\n");
  appendTerm(out, "Map file");
  out.append("<code data-json=\"/map/file\">");
  appendHtmlText(out, analysis.mapFile);
  out.append("</code></dd>\n");
  // The annotation term appears only in bound mode; an empty file name shows "none" and carries no
  // data-json.
  if (analysis.boundMode) {
    appendTerm(out, "Annotation file");
    if (page.bound.annotationFile.empty()) {
      out.append("none</dd>\n");
    } else {
      out.append("<code data-json=\"/annotationFile\">");
      appendHtmlText(out, page.bound.annotationFile);
      out.append("</code></dd>\n");
    }
  }
  appendTerm(out, "Options");
  out.append("<code>");
  appendHtmlText(out, page.request.options);
  out.append("</code></dd>\n");
  appendTerm(out, "Version");
  out.append("Memtally <data value=\"");
  appendHtmlText(out, kVersion);
  out.append("\" data-json=\"/memtally\">");
  appendHtmlText(out, kVersion);
  out.append("</data></dd>\n");
  appendTerm(out, "Analyzed");
  // The time is written with the UTC offset in effect at that moment; this is the one part of the
  // page that differs between runs on the same input.
  const std::string iso =
      formatIsoTime(analysis.time, utcOffsetSeconds(analysis.time));
  out.append("<time datetime=\"").append(iso);
  out.append("\" data-json=\"/analyzed\">").append(iso);
  out.append("</time></dd>\n</dl>\n</footer>\n");
}

}  // namespace

void writeHtmlReport(Console& console, const Analysis& analysis,
                     HtmlRequest request) {
  HtmlPage page(analysis, std::move(request));
  writeHead(page);
  page.out.append("<header>\n");
  writeVerdict(page);
  writeContents(page.out);
  page.out.append("</header>\n<main>\n");
  // Every section is wrapped here in the same open and close, so the writers append only their
  // content.
  for (const Section& section : kSections) {
    openSection(page.out, section.id, section.heading);
    section.write(page);
    page.out.append("</section>\n");
  }
  page.out.append("</main>\n");
  writeFooter(page);
  page.out.append("</body>\n</html>\n");
  // Nothing reaches the console until the page is whole.
  console.out(page.out);
}

}  // namespace memtally
