// The definitions pass over a module: the routines it defines, in bound
// mode what it declares, and the warnings about reading it.
#ifndef MEMTALLY_SCAN_DEFINITIONS_PASS_H_
#define MEMTALLY_SCAN_DEFINITIONS_PASS_H_

#include "base/line_reader.h"
#include "base/warning_log.h"
#include "routines/routine_table.h"
#include "scan/declarations_pass.h"
#include "scan/declared_names.h"
#include "scan/module_lines.h"

namespace memtally {

// Reads the module `module` from `source`: adds every routine it defines to
// `table` with its kind (ROUTINE_DEFINED, ROUTINE_PRIVATE, ROUTINE_FUNCTION)
// and the place of its first definition; keeps in `declarations`, unless
// null, what it declares as the declarations pass does; with `names` (bound
// mode), records there every name the module declares: each routine's
// parameters, local Dim, Static and Const names and labels, and its
// module-level ones; and warns in `warnings` about what it reads
// doubtfully: UTF-16 text, cut lines, NUL and 0x1A bytes that end text
// early, routines without End lines, and definitions inside a routine's
// body. Throws FatalError when a continued line grows too long.
void scanDefinitions(LineReader& source, const ModuleFile& module,
                     RoutineTable& table,
                     const DeclarationRecords* declarations,
                     WarningLog& warnings, DeclaredNames* names = nullptr);

}  // namespace memtally

#endif  // MEMTALLY_SCAN_DEFINITIONS_PASS_H_
