// The fifth section of the --html page: what the numbers leave out.
#ifndef MEMTALLY_REPORT_HTML_LEFT_OUT_H_
#define MEMTALLY_REPORT_HTML_LEFT_OUT_H_

#include "report/html_page.h"

namespace memtally {

// Writes the warnings of --check at their places (the analysis always
// collects them), the files not read whole with links to their warnings,
// in bound mode the external routines without a size, the unknown names
// and the recursions, each unknown with the annotation line that would
// settle it, and every message the run writes on standard error.
void writeLeftOut(HtmlPage& page);

// Writes every unknown name that bound mode reached (one that is neither
// declared, a routine of the project nor classified by an annotation, and
// may be a function called without parentheses), at its first use where
// --check warns about it, with the annotations that would settle it.
void writeUnknownNames(HtmlPage& page);

}  // namespace memtally

#endif  // MEMTALLY_REPORT_HTML_LEFT_OUT_H_
