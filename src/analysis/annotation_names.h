// The routines of a project that the names of an annotation file mean,
// looked up through the index of module qualifiers and the table's runs of
// routine names, each name once: a file that names one routine of a
// thousand modules a thousand times takes time in proportion to its lines
// and the routines, not to their product.
#ifndef MEMTALLY_ANALYSIS_ANNOTATION_NAMES_H_
#define MEMTALLY_ANALYSIS_ANNOTATION_NAMES_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/format.h"
#include "routines/routine_table.h"
#include "scan/module_qualifiers.h"

namespace memtally {

// How many routines of a list a message names before it counts the rest.
inline constexpr size_t kNamedRoutines = 3;

// Some routines of the project: how many, and the first kNamedRoutines of
// them in routine order.
struct RoutineCount {
  uint64_t count = 0;
  std::vector<RoutineEntry*> first;

  // Counts `entry`, keeping the first ones in routine order.
  void take(RoutineEntry* entry);
  // The only routine; null unless there is exactly one.
  RoutineEntry* only() const { return count == 1 ? first.front() : nullptr; }
  // "A.Put, B.Put, C.Put and 2 more", as firstNames names a list.
  std::string names(LastJoin last = LastJoin::kComma) const;
};

// What one name means: every routine a module of the project defines by
// it, and the public ones among them.
struct NamedRoutines {
  RoutineCount all;
  RoutineCount publicOnes;
};

class AnnotationNames {
 public:
  // Indexes the routines of `table`, which must stay as it is.
  explicit AnnotationNames(RoutineTable& table);

  // The routines of the project defined by `name`: for Module.Routine
  // those of that name in the modules Module names (by the last part of
  // their names, or in full), for a bare name those of every module.
  const NamedRoutines& named(std::string_view name);

  // The routines that a bare `name` means in a call from module `module`:
  // its own routine of that name and the public ones of every module; a
  // Private routine of another module is none of them. A qualified name
  // means what named() gives.
  RoutineCount calledFrom(std::string_view module, std::string_view name);

  // The routines looked at so far: the cost of the lookups, which tests
  // compare with the size of the project and the file.
  uint64_t examined() const { return examined_; }

 private:
  NamedRoutines lookUp(std::string_view name);

  RoutineTable& table_;
  ModuleQualifiers qualified_;  // the modules' routines, by last component
  std::unordered_map<std::string, NamedRoutines> byName_;  // by folded name
  uint64_t examined_ = 0;
};

}  // namespace memtally

#endif  // MEMTALLY_ANALYSIS_ANNOTATION_NAMES_H_
