// Every name the modules of a project declare, for bound mode's calls pass,
// which accounts for every name of a routine body: the parameters, the
// Dim, Static and Const names and the labels of each routine, wherever in
// its body they stand, and the Dim, Private, Public, Global and Const names
// of each module, arrays, scalars and constants alike. The definitions pass
// gathers them.
#ifndef MEMTALLY_SCAN_DECLARED_NAMES_H_
#define MEMTALLY_SCAN_DECLARED_NAMES_H_

#include <cstdint>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

#include "base/name_map.h"
#include "routines/routine_table.h"

namespace memtally {

// Reads a declaration statement: `Dim`, `Static` or `Const`, perhaps after
// `Public`, `Private` or `Global` (which may also stand alone), then names,
// each perhaps with a bound list, `As [New] TYPE` and `= VALUE`, separated
// by commas. Stores the names in `names` (views into `line`, cleared
// first) and whether they are Public (or Global) in *isPublic. False for a
// line of another form, such as `Public Sub`.
bool parseDeclarationNames(std::string_view line,
                           std::vector<std::string_view>& names,
                           bool* isPublic);

// Stores in `names` (cleared first) the names of the parameters that
// `rest`, the text after a routine's name in its definition, lists:
// `(ByVal Pin As Byte, ByRef buf() As Byte, Optional n As Byte = 2)`. A list
// that is cut short gives the names it holds.
void parseParameterNames(std::string_view rest,
                         std::vector<std::string_view>& names);

// Where one name is declared.
struct NameScopes {
  // The routines declaring it locally, in the order of their addresses
  // once frozen.
  std::vector<const RoutineEntry*> routines;
  // The modules declaring it at module level, and those among them that
  // declare it Public, by the ids DeclaredNames gives them, ascending once
  // frozen.
  std::vector<uint32_t> modules;
  std::vector<uint32_t> publicIn;

  bool inRoutine(const RoutineEntry* routine) const;
  bool inModule(uint32_t module) const;
  bool publicInModule(uint32_t module) const;
  bool isPublic() const { return !publicIn.empty(); }
};

// The declared names of a project, compared with A to Z folded.
class DeclaredNames {
 public:
  // The id of a module that declares nothing.
  static constexpr uint32_t kNoModule = UINT32_MAX;

  DeclaredNames();
  DeclaredNames(const DeclaredNames&) = delete;
  DeclaredNames& operator=(const DeclaredNames&) = delete;

  // Records `name` as declared in the body or the parameters of `routine`.
  void addLocal(const RoutineEntry& routine, std::string_view name);

  // Records `name` as declared at module level of `module`, Public when
  // `isPublic`.
  void addModuleLevel(std::string_view module, std::string_view name,
                      bool isPublic);

  // Orders what was added for the lookups; runs once every module is read,
  // before the first lookup.
  void freeze();

  // The id of the module `module`; kNoModule when it declares nothing.
  uint32_t moduleId(std::string_view module) const;

  // Where `name` is declared; null when nowhere.
  const NameScopes* find(std::string_view name) const;

 private:
  NameScopes& scopesOf(std::string_view name);
  std::string_view keep(std::string_view folded);

  std::pmr::monotonic_buffer_resource names_;  // the keys' folded text
  NameMap<NameScopes> scopes_;
  NameMap<uint32_t> modules_;   // module ids by folded module name
  mutable std::string folded_;  // the name being looked up, folded
};

}  // namespace memtally

#endif  // MEMTALLY_SCAN_DECLARED_NAMES_H_
