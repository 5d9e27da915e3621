// Bound mode: the names of routine bodies that are outside the project: the
// calls of routines that no module of the project defines, such as the
// system library's Delay, PutPin or Debug.Print, and the names that are
// neither declared nor routines of the project, such as Timer in `t =
// Timer` (a function called without parentheses, or a constant of the
// system library).
#ifndef MEMTALLY_SCAN_EXTERNAL_CALLS_H_
#define MEMTALLY_SCAN_EXTERNAL_CALLS_H_

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/name_map.h"
#include "routines/routine_table.h"
#include "scan/call_sites.h"

namespace memtally {

// The size a stack annotation gives an external routine.
struct ExternalSize {
  uint32_t bytes = 0;       // its stack, all it calls included
  uint32_t annotation = 0;  // the annotation's index in the file's list
};

// A name outside the project, known as first written; names are compared
// with A to Z folded. It is an external routine when a use of it stands
// where a routine is called (or an annotation calls it) or a stack
// annotation sizes it: every use of it then counts as a call. A value
// annotation says it is no call at all. Otherwise it is an unknown name,
// which may be a function called without parentheses. Bound mode marks it
// reached when a routine it computes uses it.
struct ExternalRoutine {
  std::string name;                  // as first written: "Debug.Print"
  std::string folded;                // with A to Z folded
  std::vector<CallSite> sites;       // the first use of it in each caller
  std::optional<ExternalSize> size;  // none: no annotation sized it
  bool inCallPosition = false;       // a use stands where a routine is called
  // The index of the value annotation that classifies it; none when none
  // does.
  std::optional<uint32_t> value;
  bool reached = false;  // a routine bound mode reached uses it

  // Whether bound mode counts its uses as calls of a routine outside the
  // project.
  bool isRoutine() const {
    return !value && (inCallPosition || size.has_value());
  }
  // Whether it is neither declared, a routine nor classified by an
  // annotation.
  bool isUnknownName() const { return !value && !isRoutine(); }
  // The caller whose call was recorded last: a routine's calls are met
  // together, so a repeated call is known without a set of every pair.
  const RoutineEntry* lastCaller = nullptr;
};

// A site in the annotation file rather than a module: a calls annotation's
// callee, at its line and column.
inline constexpr uint32_t kAnnotationSite = UINT32_MAX;

// One routine's first use of an external name: `routine` indexes
// routines(); the site is line 0 when none was given.
struct ExternalCall {
  const RoutineEntry* caller;
  uint32_t routine;
  CallSite site;
};

// The external names each routine uses, grouped by the caller's position
// in the table: those of the routine at position p are routines[start[p]]
// to routines[start[p + 1]], in the order recorded, and the same positions
// of `calls` say which use each is.
struct CallsByCaller {
  std::vector<uint32_t> start;     // one past the last position more
  std::vector<uint32_t> routines;  // indexes into ExternalCalls::routines()
  std::vector<uint32_t> calls;     // indexes into ExternalCalls::calls()
};

// Every external routine of a project and every routine calling one, in
// the order first met.
class ExternalCalls {
 public:
  ExternalCalls() = default;
  ExternalCalls(const ExternalCalls&) = delete;
  ExternalCalls& operator=(const ExternalCalls&) = delete;
  ExternalCalls(ExternalCalls&&) = default;
  ExternalCalls& operator=(ExternalCalls&&) = default;

  // Returns the index of the external routine `name`, adding it when new.
  uint32_t add(std::string_view name);

  // Records that `caller` uses the external name `name` at `site` (none for
  // a call an annotation adds without a place), standing where a routine is
  // called when `callPosition`; a caller's later uses of the same name are
  // not recorded again, unless another routine's use of it came between (a
  // routine whose body stands twice in a module), which records the use
  // twice. Returns the name's index.
  uint32_t record(const RoutineEntry& caller, std::string_view name,
                  std::optional<CallSite> site, bool callPosition = true);

  // The index of the external routine `name`; none when it is unknown.
  std::optional<uint32_t> find(std::string_view name) const;

  // The calls grouped by caller, for a table of `positions` routines that
  // holds every caller.
  CallsByCaller byCaller(uint32_t positions) const;

  // Gives the external routine at `index` the size an annotation states.
  void setSize(uint32_t index, ExternalSize size) {
    routines_[index].size = size;
  }

  // Records that the value annotation at index `annotation` classifies the
  // name at `index`.
  void setValue(uint32_t index, uint32_t annotation) {
    routines_[index].value = annotation;
  }

  // Records that a routine bound mode reached uses the name at `index`.
  void markReached(uint32_t index) { routines_[index].reached = true; }

  const std::deque<ExternalRoutine>& routines() const { return routines_; }
  const std::vector<ExternalCall>& calls() const { return calls_; }

 private:
  std::deque<ExternalRoutine> routines_;  // stays put: byName_ views it
  std::vector<ExternalCall> calls_;
  NameMap<uint32_t> byName_;  // keys view the routines' folded names
  std::string folded_;        // the name being looked up, folded
};

}  // namespace memtally

#endif  // MEMTALLY_SCAN_EXTERNAL_CALLS_H_
