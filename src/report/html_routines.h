// The sixth section of the --html page: every routine of the table.
#ifndef MEMTALLY_REPORT_HTML_ROUTINES_H_
#define MEMTALLY_REPORT_HTML_ROUTINES_H_

#include "report/html_page.h"

namespace memtally {

// Writes one row per routine, in routine order as the document lists them,
// with the id "r-" and the routine's id part that the rest of the page
// links to: its name and module, parameter and local bytes, callee bytes
// and total when reached, its bound in bound mode, and its callees
// (largest first, then the routines outside the project in bound mode) and
// callers as links.
void writeRoutines(HtmlPage& page);

}  // namespace memtally

#endif  // MEMTALLY_REPORT_HTML_ROUTINES_H_
