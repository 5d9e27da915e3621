// The second section of the --html page: where the RAM goes, as one bar
// and a table of the same numbers.
#ifndef MEMTALLY_REPORT_HTML_RAM_STRIP_H_
#define MEMTALLY_REPORT_HTML_RAM_STRIP_H_

#include "report/html_page.h"

namespace memtally {

// Writes the strip: one horizontal bar of the static variables other than
// the tasks' stack arrays, each stack array, the top routine's stack and,
// with a budget, what is free of it (or what is over it, hatched), every
// part labelled below the bar and titled; then a table of the parts.
void writeRamStrip(HtmlPage& page);

}  // namespace memtally

#endif  // MEMTALLY_REPORT_HTML_RAM_STRIP_H_
