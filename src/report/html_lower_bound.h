// What the page says a total that is only a lower bound leaves out, in the
// words of the text report, from the records bound mode keeps of it
// (analysis/left_out.h): each count and each name is the member of the
// document's "leftOut" it shows, each name a link to its row among what the
// numbers leave out.
#ifndef MEMTALLY_REPORT_HTML_LOWER_BOUND_H_
#define MEMTALLY_REPORT_HTML_LOWER_BOUND_H_

#include <optional>
#include <string>
#include <string_view>

#include "report/html_page.h"

namespace memtally {

// Appends what the estimate leaves out after "This total is a lower
// bound", as the line after the text report's estimate says it: ": it
// leaves out 2 routines outside the project without a size (Delay, PutPin)
// and 1 recursion without a depth (Serial.Send).", or " (--check says
// why)." when bound mode recorded nothing. Needs a top routine.
void appendEstimateLeftOut(HtmlPage& page);

// Appends what `leftOut` leaves out below a task or the top routine, as a
// row of --tasks and a chain of --path say it: "7 routines without a size
// and 2 recursions without a depth below it (Delay, Len, Asc and 6 more)",
// then ": annotate them in FILE" when `annotations` names FILE. `pointer`
// is the document's record of it: "/estimate/leftOut", or "leftOut"
// relative to a task start. Appends nothing when it leaves nothing out.
void appendLeftOutBelow(HtmlPage& page, const LeftOut& leftOut,
                        std::string_view pointer,
                        std::string_view annotations = {});

// The document's record of what the total of `entry`, a chain's start,
// leaves out: the estimate's for the top routine, else that of the first
// start of the task whose need is known; none when the document has none.
std::optional<std::string> leftOutPointer(const HtmlPage& page,
                                          const RoutineEntry& entry);

}  // namespace memtally

#endif  // MEMTALLY_REPORT_HTML_LOWER_BOUND_H_
