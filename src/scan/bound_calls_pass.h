// The calls pass of bound mode over a module: the calls its routine bodies
// make, of the project's routines and of routines no module defines, the
// names they use that are neither declared nor routines of the project,
// and the tasks they start.
#ifndef MEMTALLY_SCAN_BOUND_CALLS_PASS_H_
#define MEMTALLY_SCAN_BOUND_CALLS_PASS_H_

#include "base/line_reader.h"
#include "scan/call_positions.h"
#include "scan/call_recorder.h"
#include "scan/declared_names.h"
#include "scan/external_calls.h"
#include "scan/module_lines.h"
#include "scan/module_qualifiers.h"

namespace memtally {

// Reads the module `module` from `source` after the definitions pass over
// every module of the project, and accounts for every identifier of a
// routine body (outside strings and comments, Rem statements being
// comments; Attribute and Option lines are not read). A keyword, a type
// name after As, a label (after GoTo or GoSub, or before ':' at the start
// of a line), a number's exponent and a binary literal name nothing. A name
// that `names` holds as a parameter or a local of the routine, or at module
// level of its module, is declared; else one that names a routine of the
// project, plainly as a call from this module finds it or qualified as
// Module.Routine (which `qualifiers` resolves), is a call of it, recorded
// in `records` with the caller on the callee under OPT_CALLERS in
// `options`, but not a Function's own name without '('; else a Public name
// of another module, plain or as Module.Name, and a member of a declared
// name (Name.Member), are declared. Every other name goes to `externals`,
// with whether it stands where a routine is called. Records every calltask
// line, starting the routine that a call of its name, quoted or not, from
// this module reaches. Warns in `records` about ambiguous calls and tasks
// that are not estimated. Throws FatalError when a continued line grows too
// long.
void scanBoundCalls(LineReader& source, const ModuleFile& module,
                    const ModuleQualifiers& qualifiers,
                    const DeclaredNames& names, int options,
                    CallRecords& records, ExternalCalls& externals);

}  // namespace memtally

#endif  // MEMTALLY_SCAN_BOUND_CALLS_PASS_H_
