// The --html document: one self-contained HTML page that answers, in the
// order a reader asks, whether the application fits, which task is in
// danger, where the RAM goes and what the numbers leave out. It needs no
// script, no style sheet and no file beside it: inline SVG draws every
// picture, and its one <style> element is cosmetic.
#ifndef MEMTALLY_REPORT_HTML_REPORT_H_
#define MEMTALLY_REPORT_HTML_REPORT_H_

#include "analysis/analysis.h"
#include "base/console.h"
#include "report/html_page.h"

namespace memtally {

// Writes the page of the analysis on standard output: the verdict (with
// the budget's, when `request` gives one), the RAM strip, the task stacks,
// the deepest call chains, what the numbers leave out, every routine, the
// call trees and a footer. Every number it shows names the member of the
// --json document of the same run that it equals. The page is the same for
// the same input, byte for byte, but for the time of the analysis; it is
// made whole before any of it is written.
void writeHtmlReport(Console& console, const Analysis& analysis,
                     HtmlRequest request);

}  // namespace memtally

#endif  // MEMTALLY_REPORT_HTML_REPORT_H_
