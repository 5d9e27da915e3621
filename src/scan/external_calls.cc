/*
 * Keeps the names outside the project: each is folded once into routines_ and indexed by byName_,
 * and each caller's first use of one goes into calls_. add finds or appends a name, record adds a
 * use and skips a repeat through lastCaller, and byCaller groups the uses by the caller's table
 * position.
 */
#include "scan/external_calls.h"

#include "base/chars.h"

namespace memtally {

std::optional<uint32_t> ExternalCalls::find(std::string_view name) const {
  const std::string folded = foldedCopy(name);
  const auto found = byName_.find(folded);
  if (found == byName_.end()) return std::nullopt;
  return found->second;
}

uint32_t ExternalCalls::add(std::string_view name) {
  // A call of a known routine, the common case, folds into a buffer that
  // only grows.
  folded_.clear();
  appendFolded(folded_, name);
  const auto found = byName_.find(folded_);
  if (found != byName_.end()) return found->second;
  const uint32_t index = static_cast<uint32_t>(routines_.size());
  ExternalRoutine& routine = routines_.emplace_back();
  routine.name = name;
  routine.folded = folded_;
  // The key views routine.folded, which stays put because deque's emplace_back never moves
  // existing elements.
  byName_.emplace(routine.folded, index);
  return index;
}

uint32_t ExternalCalls::record(const RoutineEntry& caller,
                               std::string_view name,
                               std::optional<CallSite> site,
                               bool callPosition) {
  const uint32_t index = add(name);
  ExternalRoutine& routine = routines_[index];
  routine.inCallPosition = routine.inCallPosition || callPosition;
  if (routine.lastCaller != &caller) {
    routine.lastCaller = &caller;
    // A use without a site goes into calls_ with CallSite{0, 0, 1} but adds nothing to sites.
    calls_.push_back({&caller, index, site.value_or(CallSite{0, 0, 1})});
    if (site.has_value()) routine.sites.push_back(*site);
  }
  return index;
}

CallsByCaller ExternalCalls::byCaller(uint32_t positions) const {
  CallsByCaller grouped;
  // Counting sort: start[p + 1] first counts caller p's uses, then prefix sums make start[p] its
  // first slot; callers 2, 0, 2 of 3 positions give counts [0,1,0,2], then start [0,1,1,3].
  grouped.start.assign(size_t{positions} + 1, 0);
  for (const ExternalCall& call : calls_) {
    ++grouped.start[call.caller->position + 1];
  }
  for (uint32_t i = 0; i < positions; ++i) {
    grouped.start[i + 1] += grouped.start[i];
  }
  std::vector<uint32_t> next(grouped.start.begin(), grouped.start.end() - 1);
  grouped.routines.resize(calls_.size());
  grouped.calls.resize(calls_.size());
  for (uint32_t i = 0; i < calls_.size(); ++i) {
    // next[p] hands out p's slots in turn, so each caller keeps its recorded order: above, the
    // uses land at 1, 0, 2.
    const uint32_t at = next[calls_[i].caller->position]++;
    grouped.routines[at] = calls_[i].routine;
    grouped.calls[at] = i;
  }
  return grouped;
}

}  // namespace memtally
