/*
 * Counts what one total leaves out below it: external routines without a size, unknown names and
 * recursions without a depth. It keeps the indexes of only the first kNamed of each kind, so
 * addExternal and addRecursion must be called in the order --check warns. leftOutCounts,
 * leftOutNames and leftOutKind turn these into phrases. leftOutBelow joins the counts, the names,
 * an annotation hint and the note about a file not read whole into one line for a task's row.
 */
#include "analysis/left_out.h"

#include <string_view>

#include "analysis/bound.h"
#include "base/format.h"

namespace memtally {
namespace {

// The name a report gives the item `index` of a kind.
std::string_view itemName(const BoundFacts& bound, uint32_t index,
                          bool recursion) {
  // A recursion is named by its first member, so its member list must not be empty.
  if (recursion) return bound.recursions[index].members.front()->fullName;
  return bound.externals.routines()[index].name;
}

}  // namespace

void LeftOut::addExternal(bool routine, uint32_t index) {
  // Unsized routines and unknown names share this method; `routine` chooses which list and counter
  // the index goes to.
  std::vector<uint32_t>& first = routine ? firstRoutines : firstNames;
  uint32_t& counter = routine ? routines : names;
  // The counter goes on past kNamed: with kNamed 3, a fifth unsized routine leaves three indexes
  // in firstRoutines and 5 in routines.
  if (first.size() < kNamed) first.push_back(index);
  ++counter;
}

void LeftOut::addRecursion(uint32_t index) {
  if (firstRecursions.size() < kNamed) firstRecursions.push_back(index);
  ++recursions;
}

std::string leftOutCounts(const LeftOut& leftOut) {
  std::vector<std::string> parts;
  if (leftOut.routines > 0) {
    parts.push_back(counted(leftOut.routines, "routine without a size",
                            "routines without a size"));
  }
  if (leftOut.names > 0) {
    parts.push_back(counted(leftOut.names, "unknown name", "unknown names"));
  }
  if (leftOut.recursions > 0) {
    parts.push_back(counted(leftOut.recursions, "recursion without a depth",
                            "recursions without a depth"));
  }
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) {
    // Parts are joined by commas, with "and" before the last: three parts give "A, B and C", two
    // give "A and B".
    if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
    text += parts[i];
  }
  if (leftOut.uncounted) {
    // When uncounted holds but nothing was counted, the only thing that can be said is "more
    // names".
    text = text.empty() ? "more names" : "at least " + text;
  }
  return text;
}

std::string leftOutNames(const BoundFacts& bound, const LeftOut& leftOut) {
  std::vector<std::string_view> first;
  const auto take = [&](const std::vector<uint32_t>& items, bool recursion) {
    for (const uint32_t item : items) {
      // The kNamed cap covers all kinds together, so routines fill it first and recursions are
      // named only when fewer than kNamed came before them.
      if (first.size() < LeftOut::kNamed) {
        first.push_back(itemName(bound, item, recursion));
      }
    }
  };
  take(leftOut.firstRoutines, false);
  take(leftOut.firstNames, false);
  take(leftOut.firstRecursions, true);
  // Beyond what was counted, how many more is not known.
  if (leftOut.uncounted) return nameList(first, first.size()) + " and more";
  // Passing the full count lets nameList state how many were not named.
  return nameList(first, leftOut.count());
}

std::string leftOutBelow(const BoundFacts& bound, const LeftOut& leftOut,
                         std::string_view annotations) {
  const std::string counts = leftOutCounts(leftOut);
  std::string text;
  if (!counts.empty()) {
    text = counts + " below it (" + leftOutNames(bound, leftOut) + ")";
    if (!annotations.empty()) {
      // "it" is used only when exactly one item is counted and none lie beyond the count.
      text += std::string(leftOut.count() == 1 && !leftOut.uncounted
                              ? ": annotate it in "
                              : ": annotate them in ") +
              std::string(annotations);
    }
  }
  // The note is added even when nothing is counted, and then stands alone with no "; " before it.
  if (leftOut.incompleteFile) {
    if (!text.empty()) text += "; ";
    text += "it depends on a file not read whole";
  }
  return text;
}

std::string leftOutKind(const BoundFacts& bound,
                        const std::vector<uint32_t>& first, uint32_t count,
                        bool recursions) {
  std::vector<std::string_view> names;
  for (const uint32_t item : first) {
    names.push_back(itemName(bound, item, recursions));
  }
  return nameList(names, count);
}

}  // namespace memtally
