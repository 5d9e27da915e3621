// The third section of the --html page: every task start, its stack array
// against what its task needs, and a column per task of the frames it
// stacks.
#ifndef MEMTALLY_REPORT_HTML_TASKS_H_
#define MEMTALLY_REPORT_HTML_TASKS_H_

#include "report/html_page.h"

namespace memtally {

// Writes the table of the task starts, as --tasks lists them, each with a
// meter of what its array holds against what the task needs and the
// verdict in words, then the columns of writeTaskColumns.
void writeTaskStacks(HtmlPage& page);

// Writes the smallest declaration of its stack array that would hold what
// the task of `stack` needs, where one is needed. Today the analysis does
// not work it out, and this writes nothing.
void writeSmallestSafeDeclaration(HtmlPage& page, const TaskStack& stack);

}  // namespace memtally

#endif  // MEMTALLY_REPORT_HTML_TASKS_H_
