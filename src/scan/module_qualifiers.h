// The modules of a project by the last component of their names, so that a
// qualified name such as Serial.Put in a routine body can be recognised as
// naming a routine of the module Serial (or src/Serial); a qualifier may
// also give a module's name in full, as the project file lists it
// (src/Serial.Put), as an annotation does.
#ifndef MEMTALLY_SCAN_MODULE_QUALIFIERS_H_
#define MEMTALLY_SCAN_MODULE_QUALIFIERS_H_

#include <cstdint>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

#include "base/name_map.h"
#include "routines/routine_table.h"

namespace memtally {

// Returns the last path component of a module name: the text after its last
// '/' or '\', the whole name when it has neither.
std::string_view lastPathComponent(std::string_view moduleName);

// The routines of a project's modules by the last component of the module's
// name and the routine's name: the index behind every qualified name
// Module.Routine, in a body or in an annotation. A qualifier names the
// modules whose last component it is when it holds no '/' or '\', else the
// module whose whole name it is.
class ModuleQualifiers {
 public:
  ModuleQualifiers();
  ModuleQualifiers(const ModuleQualifiers&) = delete;
  ModuleQualifiers& operator=(const ModuleQualifiers&) = delete;

  // Adds a module name; a name added before, in any letter case, is not
  // added again.
  void add(std::string_view moduleName);

  // Indexes the routines of `table` in the modules added, by last
  // component and routine name, in the order the modules were added.
  // `table` must hold every definition of the modules added; its routines
  // are indexed at the first search, since most projects write no
  // qualified name.
  void indexRoutines(const RoutineTable& table) { table_ = &table; }

  // Returns the public routine that `qualifier`.`routine` names, that of
  // the first module added that `qualifier` names that has one; null
  // when there is none. For a last component, takes the same time however
  // many modules share it.
  const RoutineEntry* findPublic(std::string_view qualifier,
                                 std::string_view routine) const;

  // Returns every routine, public or private, that `qualifier`.`routine`
  // names, in the order their modules were added.
  std::vector<const RoutineEntry*> findAll(std::string_view qualifier,
                                           std::string_view routine) const;

  // Returns the names of the modules added that `qualifier` names, as
  // added and in that order.
  std::vector<std::string_view> modulesNamed(std::string_view qualifier) const;

 private:
  // The routines of one last component and routine name: a list through
  // links_, from `first` to `last`, and the first public one.
  struct Named {
    const RoutineEntry* firstPublic;
    uint32_t first;
    uint32_t last;
  };
  struct Link {
    const RoutineEntry* entry;
    uint32_t next;  // kNoLink after the last
  };
  static constexpr uint32_t kNoLink = UINT32_MAX;

  // Returns a copy of `text` that lives as long as this.
  std::string_view keep(std::string_view text) const;

  // Fills routines_ and links_ from table_.
  void buildIndex() const;

  // Appends `entry` to the routines of `key`.
  void index(std::string_view key, const RoutineEntry* entry) const;

  // The routines of `qualifier`.`routine`; null when there are none.
  const Named* find(std::string_view qualifier, std::string_view routine) const;

  // Every module name added, with A to Z folded, which the keys below show.
  mutable std::pmr::monotonic_buffer_resource folded_;
  NameSet added_;  // every module name added, folded
  NameMap<std::vector<std::string>> modules_;  // by folded last component
  // The routines by folded last component, NUL, folded routine name.
  mutable NameMap<Named> routines_;
  mutable std::vector<Link> links_;
  const RoutineTable* table_ = nullptr;  // whose routines are indexed
  mutable bool indexed_ = false;         // routines_ is filled
};

}  // namespace memtally

#endif  // MEMTALLY_SCAN_MODULE_QUALIFIERS_H_
