// The seventh section of the --html page: the call trees of the top
// routine and of every task, as nested <details> that open level by level.
#ifndef MEMTALLY_REPORT_HTML_CALL_TREES_H_
#define MEMTALLY_REPORT_HTML_CALL_TREES_H_

#include "report/html_page.h"

namespace memtally {

// How deep the trees nest before a subtree continues as a tree of its own
// after the one it belongs to, so that no page nests deeper than browsers
// build.
inline constexpr size_t kDeepestTreeNesting = 24;

// Writes a tree from the top routine and from every task: each routine
// with its total and its callees, largest first (in bound mode the
// routines outside the project after them). Every routine is expanded
// once, at its first place, with the id "t-" and its id part; elsewhere it
// links there. A call back into a routine on the way down, or one the
// estimate cut, is marked as a recursion.
void writeCallTrees(HtmlPage& page);

}  // namespace memtally

#endif  // MEMTALLY_REPORT_HTML_CALL_TREES_H_
