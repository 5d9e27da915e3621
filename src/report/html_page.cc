/*
 * Works out, once in the constructor, the facts every section of the --html page shares: the
 * budget's verdict, bound mode's view, the chains, and three lookups from a routine to a position
 * in the routine table, in the chain list and in analysis.taskStacks. The lookup methods and the
 * free helpers after them turn those positions into the document's pointers and into markup that
 * sections append to the page.
 */
#include "report/html_page.h"

#include "base/format.h"
#include "report/html_writer.h"

namespace memtally {

HtmlPage::HtmlPage(const Analysis& analysis, HtmlRequest request)
    : analysis(analysis), request(std::move(request)) {
  // Without a budget, verdict stays empty.
  if (this->request.budget) {
    verdict = judgeBudget(&analysis, *this->request.budget);
  }
  bound = readBoundView(analysis);
  // readChains reads the bound view, so bound has to be filled in first.
  chains = readChains(analysis, bound);
  const std::vector<RoutineEntry*>& entries = analysis.table->entries;
  positions_.reserve(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    positions_.emplace(entries[i], static_cast<uint32_t>(i));
  }
  for (size_t i = 0; i < chains.size(); ++i) {
    chainStarts_.emplace(chains[i].from, static_cast<uint32_t>(i));
  }
  for (const TaskStack& stack : analysis.taskStacks) {
    // Starts with no task routine or an unknown need are skipped; emplace keeps the first entry
    // for a task, so a later start of the same task never replaces it.
    if (stack.start->task == nullptr || !stack.neededBytes) continue;
    knownStarts_.emplace(stack.start->task, taskStartOf(stack));
  }
}

std::string HtmlPage::routinePointer(const RoutineEntry& entry) const {
  std::string pointer = "/routines/";
  const auto found = positions_.find(&entry);
  // A routine missing from the table gets position 0.
  appendUnsigned(pointer, found != positions_.end() ? found->second : 0);
  return pointer;
}

std::optional<uint32_t> HtmlPage::chainOf(const RoutineEntry& start) const {
  const auto found = chainStarts_.find(&start);
  if (found == chainStarts_.end()) return std::nullopt;
  return found->second;
}

std::optional<uint32_t> HtmlPage::knownStartOf(const RoutineEntry& task) const {
  const auto found = knownStarts_.find(&task);
  if (found == knownStarts_.end()) return std::nullopt;
  return found->second;
}

std::string itemPointer(std::string_view array, size_t position,
                        std::string_view member) {
  std::string pointer = "/";
  pointer.append(array).push_back('/');
  appendUnsigned(pointer, position);
  if (!member.empty()) pointer.append("/").append(member);
  return pointer;
}

void openSection(std::string& out, std::string_view id,
                 std::string_view heading) {
  out.append("<section id=\"").append(id);
  out.append("\" aria-labelledby=\"").append(id);
  out.append("-h\">\n<h2 id=\"").append(id).append("-h\">");
  appendHtmlText(out, heading);
  out.append("</h2>\n");
}

void appendTaskName(std::string& out, const TaskStart& start) {
  if (start.task != nullptr) {
    appendRoutineLink(out, *start.task);
    return;
  }
  out.append("<code>");
  appendHtmlText(out, taskName(start));
  out.append("</code>");
}

void appendModulePlace(std::string& out, const Analysis& analysis,
                       uint32_t module, uint32_t line,
                       std::string_view linePointer) {
  out.append("<code>");
  // A module index past the project's list writes "?" and no line number.
  if (module >= analysis.modules.size()) {
    out.append("?</code>");
    return;
  }
  appendHtmlText(out, analysis.modules[module].file);
  out.push_back(':');
  appendNumber(out, line, linePointer);
  out.append("</code>");
}

}  // namespace memtally
