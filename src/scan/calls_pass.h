// The calls pass of classic mode over a module: the calls of the project's
// routines that its routine bodies make, and the tasks they start.
#ifndef MEMTALLY_SCAN_CALLS_PASS_H_
#define MEMTALLY_SCAN_CALLS_PASS_H_

#include "base/line_reader.h"
#include "scan/call_recorder.h"
#include "scan/module_lines.h"
#include "scan/module_qualifiers.h"

namespace memtally {

// Reads the module `module` from `source` after the definitions pass over
// every module of the project, and records in `records`: a call for every
// identifier of a routine body that names a routine of the project as a
// call from this module finds it (anywhere in the line, but not as a
// Function's own name without '(', which assigns its result), with the
// caller on the callee under OPT_CALLERS in `options`; every calltask line,
// starting the routine of this module it names in quotes; and warnings about
// qualified names, which are not resolved (`qualifiers` recognises them),
// ambiguous calls and tasks that are not estimated. Throws FatalError when a
// continued line grows too long.
void scanCalls(LineReader& source, const ModuleFile& module,
               const ModuleQualifiers& qualifiers, int options,
               CallRecords& records);

}  // namespace memtally

#endif  // MEMTALLY_SCAN_CALLS_PASS_H_
