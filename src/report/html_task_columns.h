// The columns of the task stacks section: one picture per task, all on one
// byte scale, of the frames its deepest call chain stacks.
#ifndef MEMTALLY_REPORT_HTML_TASK_COLUMNS_H_
#define MEMTALLY_REPORT_HTML_TASK_COLUMNS_H_

#include "report/html_page.h"

namespace memtally {

// Writes a column for every task whose need is known: the frames of its
// deepest chain stacked from the bottom with their names and bytes (frames
// too thin to label grouped), the bytes the task keeps on top, a line at
// the size of each stack array its starts hand it, and the part above the
// smallest array hatched and labelled.
void writeTaskColumns(HtmlPage& page);

}  // namespace memtally

#endif  // MEMTALLY_REPORT_HTML_TASK_COLUMNS_H_
