// Bound mode's annotations applied to a project: every name checked against
// its routines and the names its bodies use outside it.
#ifndef MEMTALLY_ANALYSIS_ANNOTATIONS_H_
#define MEMTALLY_ANALYSIS_ANNOTATIONS_H_

#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/annotation_file.h"
#include "base/file_system.h"

namespace memtally {

// Reads the annotation file `named`, else the project's own (`project` +
// ".mta") when there is one, into analysis.bound: resolves every name (a
// routine of the project as Module.Routine, the module by the last
// component of its name or in full, or by its bare name when one module
// defines it), gives routines and external routines their stack sizes and
// recursion depths, classifies the names a value annotation gives (Name
// also covers every Name.X), and adds the calls it names to the table (with
// their callers when `options` asks for them); warns about a stack
// annotation of a name that nothing in the project uses. Throws FatalError
// when the named file cannot be opened, and one listing every error of the
// file when it has any: those of its lines, those of its names, and depths
// that disagree within one recursion of the whole program.
void applyAnnotationFile(FileSystem& files,
                         const std::optional<std::string>& named,
                         const std::string& project, int options,
                         Analysis& analysis);

// Throws FatalError with every error, in line and column order, each on a
// line of its own as formatAnnotationError makes it.
[[noreturn]] void throwAnnotationErrors(std::string_view file,
                                        std::vector<AnnotationError> errors);

}  // namespace memtally

#endif  // MEMTALLY_ANALYSIS_ANNOTATIONS_H_
