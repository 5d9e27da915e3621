// The third section of the --html page: every task start, its stack array
// against what its task needs, and a column per task of the frames it
// stacks.
#ifndef MEMTALLY_REPORT_HTML_TASKS_H_
#define MEMTALLY_REPORT_HTML_TASKS_H_

#include "report/html_page.h"

namespace memtally {

// Writes the table of the task starts, as --tasks lists them (with the
// stack margin, when one is given), each with a meter of what its array
// holds against what it must hold and the verdict in words, then the
// columns of writeTaskColumns.
void writeTaskStacks(HtmlPage& page);

// Writes the advice on the stack array of `stack`, as --tasks and the
// document's fix give it: for an array too small, or of no known size, the
// smallest safe declaration, or what the array must hold and why its line
// cannot be written; for one larger than its tasks need, how much smaller
// it could be.
void writeSmallestSafeDeclaration(HtmlPage& page, const TaskStack& stack);

}  // namespace memtally

#endif  // MEMTALLY_REPORT_HTML_TASKS_H_
