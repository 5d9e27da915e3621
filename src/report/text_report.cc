#include "report/text_report.h"

#include <vector>

#include "base/escape.h"
#include "base/options.h"
#include "report/bound_summary.h"
#include "report/chain_listing.h"
#include "report/listings.h"
#include "report/summary.h"
#include "report/task_listing.h"

namespace memtally {
namespace {

// Passes text on to another console with its control bytes escaped, line
// feeds kept (escapedLines): the lines of the long options, which quote
// names as the project, module, map and annotation files write them.
class EscapingConsole : public Console {
 public:
  explicit EscapingConsole(Console& console) : console_(console) {}

  void out(std::string_view text) override { console_.out(escapedLines(text)); }
  void err(std::string_view text) override { console_.err(escapedLines(text)); }

 private:
  Console& console_;
};

// The estimate, the chains and the listings of a report whose top routine
// was found.
void writeEstimate(Console& console, const Analysis& analysis, int options,
                   bool withChains) {
  const RoutineTable& table = *analysis.table;
  printSummary(console, *analysis.top, analysis.total, analysis.applicationMode,
               analysis.target, analysis.staticRam);
  EscapingConsole escaping(console);
  if (analysis.boundMode) escaping.out(boundSummaryLine(analysis));
  if (withChains) printCallChains(escaping, analysis);
  if (options & OPT_DETAIL) {
    printDetailedAnalysis(table, console,
                          analysis.boundMode ? &analysis.bound : nullptr);
  }
  const std::vector<const RoutineEntry*> order =
      (options & OPT_UNUSED) != 0
          ? fullNameOrder(table)
          : std::vector<const RoutineEntry*>(table.entries.begin(),
                                             table.entries.end());
  if (options & OPT_UNUSED) printUnusedRoutines(order, console);
  if (options & OPT_CALLERS) printCallers(order, console);
}

}  // namespace

void writeTextReport(Console& console, const Analysis& analysis, int options,
                     bool withChains, bool withTasks) {
  if (analysis.top != nullptr) {
    writeEstimate(console, analysis, options, withChains);
  }
  if (withTasks) {
    EscapingConsole escaping(console);
    printTaskStacks(escaping, analysis);
  }
}

}  // namespace memtally
