// The module scanner: three passes over the modules of a project, each
// reading a module with ModuleLines (scan/module_lines.h), which decides
// its logical lines and the boundaries of its routines. The definitions
// pass (scan/definitions_pass.h) runs over every module first; then the
// calls pass of classic mode (scan/calls_pass.h) or of bound mode
// (scan/bound_calls_pass.h), which both read a body line with
// CallPositions (scan/call_positions.h) and record through CallRecorder
// (scan/call_recorder.h). The project reader (scan/project_reader.h) runs
// them in order.
#ifndef MEMTALLY_SCAN_SCANNER_H_
#define MEMTALLY_SCAN_SCANNER_H_

#include "scan/bound_calls_pass.h"
#include "scan/calls_pass.h"
#include "scan/definitions_pass.h"
#include "scan/module_lines.h"

#endif  // MEMTALLY_SCAN_SCANNER_H_
