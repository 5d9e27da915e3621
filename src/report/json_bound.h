// The members of the --json document that only bound mode writes: what a
// routine's bound came from, what a total leaves out, and the recursions,
// the external routines, the unknown names and the annotations of the
// analysis.
#ifndef MEMTALLY_REPORT_JSON_BOUND_H_
#define MEMTALLY_REPORT_JSON_BOUND_H_

#include "analysis/analysis.h"
#include "report/json_writer.h"

namespace memtally {

// Writes the members "worstExternal" and "recursion" of a routine that
// bound mode reached.
void writeBoundRoutine(JsonWriter& json, const Analysis& analysis,
                       const RoutineEntry& entry);

// Writes the members "recursions", "externalCalls", "unknownNames" and
// "annotations".
void writeBoundFindings(JsonWriter& json, const Analysis& analysis);

// Writes the member "leftOut": what the total of `entry` (the top routine
// or a task; may be null) leaves out when it is only a lower bound, each
// kind counted with its first names; null otherwise.
void writeLeftOut(JsonWriter& json, const Analysis& analysis,
                  const RoutineEntry* entry);

}  // namespace memtally

#endif  // MEMTALLY_REPORT_JSON_BOUND_H_
