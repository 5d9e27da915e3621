// The first section of the --html page: the verdict, in the page's title,
// its heading and its first paragraphs.
#ifndef MEMTALLY_REPORT_HTML_VERDICT_H_
#define MEMTALLY_REPORT_HTML_VERDICT_H_

#include <string>

#include "report/html_page.h"

namespace memtally {

// The page's title: what the application needs and, when it does not pass,
// why: "Blink.bxp needs 296 bytes of RAM: over the budget - Memtally".
std::string pageTitle(const HtmlPage& page);

// Writes the heading and the verdict: the estimate with its status in
// bound mode, the budget's verdict with every reason the gate refused, and
// the tasks whose stack arrays are too small or cannot be checked.
void writeVerdict(HtmlPage& page);

}  // namespace memtally

#endif  // MEMTALLY_REPORT_HTML_VERDICT_H_
