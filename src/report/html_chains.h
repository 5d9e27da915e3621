// The fourth section of the --html page: the deepest call chains of the
// top routine and of every task, as --path prints them.
#ifndef MEMTALLY_REPORT_HTML_CHAINS_H_
#define MEMTALLY_REPORT_HTML_CHAINS_H_

#include "report/html_page.h"

namespace memtally {

// Writes every listed chain, each step a link to its routine's row with
// the bytes it adds, in the figures the document gives it. A chain that
// continues as an earlier one links to the step where that one lists the
// routine, which bears the id "c-" and the routine's id part.
void writeChains(HtmlPage& page);

}  // namespace memtally

#endif  // MEMTALLY_REPORT_HTML_CHAINS_H_
