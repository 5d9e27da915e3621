// The members of the JSON document about stack margins and the advice on
// task stack arrays.
#ifndef MEMTALLY_REPORT_JSON_STACK_FIX_H_
#define MEMTALLY_REPORT_JSON_STACK_FIX_H_

#include "analysis/analysis.h"
#include "report/json_writer.h"

namespace memtally {

// Writes "stackMargin": {"bytes": N} or {"percent": N}; nothing without a
// margin.
void writeStackMargin(JsonWriter& json, const Analysis& analysis);

// Writes the member "fix" of a task start: the declaration to write for its
// array (the span of the bound to replace, the replacement, the whole
// declaration, the bytes it changes, and whether --fix writes it or why
// not), or null when its array is neither too small nor suggested smaller.
void writeStackFix(JsonWriter& json, const Analysis& analysis,
                   const TaskStack& stack);

}  // namespace memtally

#endif  // MEMTALLY_REPORT_JSON_STACK_FIX_H_
