/*
 * Maps the names an annotation file gives to entries of the routine table, and caches each result
 * under the folded name so a repeated name costs one lookup. A qualified name goes through the
 * module-qualifier index and a bare one through the table's run of entries of that name. Only
 * defined routines are counted, and those not private are also counted apart. calledFrom adds the
 * calling module's own private routine to the public ones.
 */
#include "analysis/annotation_names.h"

#include <algorithm>

#include "base/chars.h"

namespace memtally {

void RoutineCount::take(RoutineEntry* entry) {
  ++count;
  // The kept list stays sorted by position. With positions 2, 5 and 9 kept, an entry at 7 goes in
  // at index 2 and 9 drops out, while an entry at 12 is counted but not kept.
  const auto at =
      std::upper_bound(first.begin(), first.end(), entry,
                       [](const RoutineEntry* a, const RoutineEntry* b) {
                         return a->position < b->position;
                       });
  if (static_cast<size_t>(at - first.begin()) >= kNamedRoutines) return;
  first.insert(at, entry);
  if (first.size() > kNamedRoutines) first.pop_back();
}

std::string RoutineCount::names(LastJoin last) const {
  std::vector<std::string_view> shown;
  for (const RoutineEntry* entry : first) shown.push_back(entry->fullName);
  return nameList(shown, count, last);
}

AnnotationNames::AnnotationNames(RoutineTable& table) : table_(table) {
  for (const auto& [module, routines] : table.modules) qualified_.add(module);
  qualified_.indexRoutines(table);
}

NamedRoutines AnnotationNames::lookUp(std::string_view name) {
  NamedRoutines found;
  const auto take = [&](RoutineEntry* entry) {
    ++examined_;
    if ((entry->flags & ROUTINE_DEFINED) == 0) return;
    found.all.take(entry);
    if ((entry->flags & ROUTINE_PRIVATE) == 0) found.publicOnes.take(entry);
  };
  const size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) {
    for (const RoutineEntry* entry :
         qualified_.findAll(name.substr(0, dot), name.substr(dot + 1))) {
      // The index's entry leads back, through its position, to the table's own entry.
      take(table_.entries[entry->position]);
    }
    return found;
  }
  const RoutineRun* run = findRun(table_, name);
  if (run == nullptr) return found;
  for (uint32_t i = run->begin; i < run->end; ++i) take(table_.entries[i]);
  return found;
}

const NamedRoutines& AnnotationNames::named(std::string_view name) {
  // Folding makes names that differ only in letter case share one cached result.
  std::string key = foldedCopy(name);
  const auto found = byName_.find(key);
  if (found != byName_.end()) return found->second;
  // References into an unordered_map survive a rehash, so the returned reference stays valid after
  // later insertions.
  return byName_.emplace(std::move(key), lookUp(name)).first->second;
}

RoutineCount AnnotationNames::calledFrom(std::string_view module,
                                         std::string_view name) {
  if (name.find('.') != std::string_view::npos) return named(name).all;
  RoutineCount visible = named(name).publicOnes;
  ++examined_;
  // named() left private routines out of publicOnes, so only the caller's own private routine is
  // added here.
  RoutineEntry* own = lookupOrAddRoutine(table_, module, name, false);
  if (own != nullptr && (own->flags & ROUTINE_DEFINED) != 0 &&
      (own->flags & ROUTINE_PRIVATE) != 0) {
    visible.take(own);
  }
  return visible;
}

}  // namespace memtally
