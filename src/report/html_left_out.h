// The fifth section of the --html page: what the numbers leave out.
#ifndef MEMTALLY_REPORT_HTML_LEFT_OUT_H_
#define MEMTALLY_REPORT_HTML_LEFT_OUT_H_

#include "report/html_page.h"

namespace memtally {

// Writes the warnings of --check at their places (the analysis always
// collects them), the files not read whole with links to their warnings,
// in bound mode the external routines without a size and
// the recursions, each unknown with the annotation line that would settle
// it, and every message the run writes on standard error.
void writeLeftOut(HtmlPage& page);

// Writes the names that bound mode could not tell from calls of routines
// called without parentheses, each with the annotation that would settle
// it. Bound mode does not record them yet, and this writes nothing.
void writeUnknownNames(HtmlPage& page);

}  // namespace memtally

#endif  // MEMTALLY_REPORT_HTML_LEFT_OUT_H_
