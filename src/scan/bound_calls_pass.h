// The calls pass of bound mode over a module: the calls its routine bodies
// make, of the project's routines and of routines no module defines, and
// the tasks they start.
#ifndef MEMTALLY_SCAN_BOUND_CALLS_PASS_H_
#define MEMTALLY_SCAN_BOUND_CALLS_PASS_H_

#include "base/line_reader.h"
#include "scan/call_positions.h"
#include "scan/call_recorder.h"
#include "scan/external_calls.h"
#include "scan/module_lines.h"
#include "scan/module_qualifiers.h"

namespace memtally {

// Reads the module `module` from `source` after the definitions pass over
// every module of the project, and records in `records` a call for every
// identifier of a routine body that names a routine of the project, plainly
// as a call from this module finds it or qualified as Module.Routine (which
// `qualifiers` resolves), but not as a Function's own name without '(',
// with the caller on the callee under OPT_CALLERS in `options`; and every
// calltask line, starting the routine that a call of its name, quoted or
// not, from this module reaches. Every other name that stands where a
// routine is called (`moduleArrays`, the arrays the project's modules
// declare, and the arrays of the routine tell arrays from calls) is a call
// of an external routine in `externals`. Warns in `records` about ambiguous
// calls and tasks that are not estimated. Throws FatalError when a
// continued line grows too long.
void scanBoundCalls(LineReader& source, const ModuleFile& module,
                    const ModuleQualifiers& qualifiers,
                    const ArrayNames& moduleArrays, int options,
                    CallRecords& records, ExternalCalls& externals);

}  // namespace memtally

#endif  // MEMTALLY_SCAN_BOUND_CALLS_PASS_H_
