// Bound mode: the calls of routines that no module of the project defines,
// such as the system library's Delay, PutPin or Debug.Print.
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

// A routine the project calls but does not define, known by its name as
// first written; names are compared with A to Z folded. Bound mode gives it
// a size, from an annotation, and marks it reached when it counts a call.
struct ExternalRoutine {
  std::string name;                  // as first written: "Debug.Print"
  std::string folded;                // with A to Z folded
  std::vector<CallSite> sites;       // the first call of it in each caller
  std::optional<ExternalSize> size;  // none: no annotation sized it
  bool reached = false;              // bound mode counted a call of it
  // The caller whose call was recorded last: a routine's calls are met
  // together, so a repeated call is known without a set of every pair.
  const RoutineEntry* lastCaller = nullptr;
};

// One routine's call of an external routine: `routine` indexes routines().
struct ExternalCall {
  const RoutineEntry* caller;
  uint32_t routine;
};

// The external routines each routine calls, grouped by the caller's
// position in the table: those of the routine at position p are
// routines[start[p]] to routines[start[p + 1]], in the order recorded.
struct CallsByCaller {
  std::vector<uint32_t> start;     // one past the last position more
  std::vector<uint32_t> routines;  // indexes into ExternalCalls::routines()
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

  // Records that `caller` calls the external routine `name` at `site` (none
  // for a call an annotation adds); a caller's later calls of the same
  // routine are not recorded again, unless another routine's call of it
  // came between (a routine whose body stands twice in a module), which
  // records the call twice. Returns the routine's index.
  uint32_t record(const RoutineEntry& caller, std::string_view name,
                  std::optional<CallSite> site);

  // The index of the external routine `name`; none when it is unknown.
  std::optional<uint32_t> find(std::string_view name) const;

  // The calls grouped by caller, for a table of `positions` routines that
  // holds every caller.
  CallsByCaller byCaller(uint32_t positions) const;

  // Gives the external routine at `index` the size an annotation states.
  void setSize(uint32_t index, ExternalSize size) {
    routines_[index].size = size;
  }

  // Records that bound mode counted a call of the external routine at
  // `index`.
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
