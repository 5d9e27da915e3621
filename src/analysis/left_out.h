// Bound mode: what a total leaves out because bound mode cannot see it
// below the routine: routines outside the project without a size, names
// that are neither declared nor routines of the project, recursions
// without a depth and files not read whole. The top routine's and every
// task's that is only a lower bound are recorded, for the reports to name.
#ifndef MEMTALLY_ANALYSIS_LEFT_OUT_H_
#define MEMTALLY_ANALYSIS_LEFT_OUT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace memtally {

struct BoundFacts;

// What one total leaves out, counted, with the first few of each kind.
struct LeftOut {
  // How many of each kind are kept: the first --check warns about.
  static constexpr size_t kNamed = 3;

  uint32_t routines = 0;    // external routines without a size
  uint32_t names = 0;       // unknown names
  uint32_t recursions = 0;  // recursions without a depth
  // A routine below depends on a file not read whole.
  bool incompleteFile = false;
  // More lie below than were counted: the counts are only lower bounds.
  bool uncounted = false;
  // The first kNamed of each kind, in the order --check warns about them:
  // indexes of the external names of BoundFacts::externals, of
  // BoundFacts::recursions.
  std::vector<uint32_t> firstRoutines;
  std::vector<uint32_t> firstNames;
  std::vector<uint32_t> firstRecursions;

  // Adds an external name, an unsized routine or an unknown name, in the
  // order --check warns about them.
  void addExternal(bool routine, uint32_t index);
  // Adds a recursion, in the order --check warns about them.
  void addRecursion(uint32_t index);

  // The routines, names and recursions it counts.
  uint32_t count() const { return routines + names + recursions; }
  bool empty() const { return count() == 0 && !incompleteFile && !uncounted; }
};

// The counts as words: "4 routines without a size, 1 unknown name and 1
// recursion without a depth", with "at least" before them when they are
// only lower bounds; empty when it counts nothing.
std::string leftOutCounts(const LeftOut& leftOut);

// The first names it holds across the kinds, routines first, then names,
// then recursions (by their first member), as a message names a list:
// "GetPin, PutPin, Delay and 1 more".
std::string leftOutNames(const BoundFacts& bound, const LeftOut& leftOut);

// What a task's row and warning say it leaves out: "4 routines without a
// size below it (GetPin, PutPin, Delay and 1 more)", with ": annotate them
// in FILE" (or "it", for one) when `annotations` names FILE, and "it depends on
// a file not read whole", joined by "; "; empty when it leaves nothing out.
std::string leftOutBelow(const BoundFacts& bound, const LeftOut& leftOut,
                         std::string_view annotations = {});

// The names of one kind: the first of `count` external names (or, with
// `recursions`, recursions by their first member) that `first` indexes,
// "Delay, PutPin and 9 more".
std::string leftOutKind(const BoundFacts& bound,
                        const std::vector<uint32_t>& first, uint32_t count,
                        bool recursions = false);

}  // namespace memtally

#endif  // MEMTALLY_ANALYSIS_LEFT_OUT_H_
