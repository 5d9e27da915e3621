// What every section of the --html page reads: the analysis, what the run
// was asked for, and what the page works out once for all its sections.
#ifndef MEMTALLY_REPORT_HTML_PAGE_H_
#define MEMTALLY_REPORT_HTML_PAGE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analysis/analysis.h"
#include "report/budget.h"
#include "report/html_facts.h"

namespace memtally {

// What the run asks of the page beyond the analysis.
struct HtmlRequest {
  std::optional<uint32_t> budget;  // --budget, when given
  // The messages the run writes on standard error after the page, as the
  // driver makes them: the budget's verdict, then the surplus arguments.
  std::vector<Message> closing;
  std::string options;  // the options before the project name, as given
};

// The facts of one page and the text it grows into.
struct HtmlPage {
  HtmlPage(const Analysis& analysis, HtmlRequest request);

  const Analysis& analysis;
  HtmlRequest request;
  std::optional<BudgetVerdict> verdict;  // with --budget: judgeBudget's
  BoundView bound;                       // bound mode's findings
  std::vector<PageChain> chains;         // as the document lists them
  std::string out;                       // the page so far

  // The pointer of the routine in the document: "/routines/17".
  std::string routinePointer(const RoutineEntry& entry) const;

  // The position of the chain that starts at `start` in `chains`; none
  // when no chain starts there.
  std::optional<uint32_t> chainOf(const RoutineEntry& start) const;

  // The member of a task start in the document that holds what its array
  // must hold: "requiredBytes" with a stack margin, else "neededBytes".
  std::string_view requiredMember() const {
    return analysis.stackMargin.given() ? "requiredBytes" : "neededBytes";
  }

  // The position in analysis.taskStacks of the first start of `task`
  // whose need is known; none when it has none.
  std::optional<uint32_t> knownStartOf(const RoutineEntry& task) const;

  // The position of `stack` in analysis.taskStacks.
  uint32_t taskStartOf(const TaskStack& stack) const {
    return static_cast<uint32_t>(&stack - analysis.taskStacks.data());
  }

 private:
  // Every routine's position in routine order, which the document keeps.
  std::unordered_map<const RoutineEntry*, uint32_t> positions_;
  std::unordered_map<const RoutineEntry*, uint32_t> chainStarts_;
  std::unordered_map<const RoutineEntry*, uint32_t> knownStarts_;
};

// "/NAME/POSITION/MEMBER": the pointer of a member of an array's item;
// "/NAME/POSITION" when `member` is empty.
std::string itemPointer(std::string_view array, size_t position,
                        std::string_view member = {});

// Appends the start of a section of the page: `<section id="ID"
// aria-labelledby="ID-h"><h2 id="ID-h">HEADING</h2>`.
void openSection(std::string& out, std::string_view id,
                 std::string_view heading);

// Appends a task's name as the reports show it: a link to its routine's
// row, or the name as the calltask line writes it.
void appendTaskName(std::string& out, const TaskStart& start);

// Appends "FILE:LINE" of a place in a module, the line a number of the
// document at `linePointer`; "?" for a module the project does not list.
void appendModulePlace(std::string& out, const Analysis& analysis,
                       uint32_t module, uint32_t line,
                       std::string_view linePointer);

}  // namespace memtally

#endif  // MEMTALLY_REPORT_HTML_PAGE_H_
