// The warnings of --check: places where the estimate cannot be trusted, found
// while the project file, the modules and the map file are read and while
// the requirements are computed.
#ifndef MEMTALLY_BASE_WARNING_LOG_H_
#define MEMTALLY_BASE_WARNING_LOG_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "base/line_reader.h"

namespace memtally {

// What a warning is about; the documents name each kind.
enum class WarningKind {
  kRecursion,           // a recursive call was cut and counts 0 bytes
  kQualifiedCall,       // Module.Routine is not resolved as a call
  kTaskElsewhere,       // calltask of a routine this module does not define
  kMissingEnd,          // a routine's body runs to the end of its module
  kNestedDefinition,    // a definition line inside another routine's body
  kUnknownMapRoutine,   // the map names a routine no module defines
  kMainFromTask,        // main was computed for a task, with overhead 9
  kLineCut,             // an over-long line was read as several
  kWrapAround,          // a total exceeds 32 bits and wraps around
  kTextEndsEarly,       // a NUL, a 0x1A or UTF-16 text ends the reading
  kMapIncomplete,       // the map lacks its RAM line or its end
  kMapSplit,            // a routine's map records stand in two stretches
  kNumberTooLarge,      // a map number exceeds 32 bits
  kModuleName,          // a module name cut in a folder name, or empty
  kTopAmbiguous,        // several modules define the top routine's name
  kCallAmbiguous,       // a call means one of several modules' routines
  kTaskStackTooSmall,   // a task's stack array holds less than it needs
  kTaskStackUnknown,    // a task's stack cannot be checked
  kTaskStackShared,     // one array is the stack of two different tasks
  kTaskStackLocal,      // a task's stack is a local of the starting routine
  kExternalCall,        // bound mode: a routine outside the project, unsized
  kRecursionUnbounded,  // bound mode: a recursion without a depth
  kAnnotationStale,     // an annotation that changes nothing any more
  kAnnotationBelow,     // a stack annotation below what its routine needs
  kModuleMissing,       // a module the project lists could not be opened
  kTopMapOnly,          // the top routine is one only the map file names
  kTaskStartNotSeen,    // a calltask the classic estimate does not see
  kUnknownName,         // bound mode: neither declared nor a routine
};

// The name of a kind in the documents: "recursion", "qualified-call", ...
std::string_view warningKindName(WarningKind kind);

// Which input a warning belongs to; the printed warnings come in this order.
enum class WarningSource {
  kProject,      // the project file
  kModule,       // a module, by its position in the project file
  kMap,          // the map file
  kAnnotations,  // the annotation file of bound mode
  kComputation,  // the requirement computation, in routine order
};

// A place in a file: a physical line and a byte column on it, both counted
// from 1.
struct Place {
  uint32_t line = 0;    // 0: the whole file
  uint32_t column = 1;  // 1 also where the whole line is meant
};

struct Warning {
  WarningSource source = WarningSource::kProject;
  size_t module = 0;  // the module's position in the project file
  std::string file;   // as the project file lists it, or the map file's name
  uint32_t line = 0;  // physical line, counted from 1; 0: no line applies
  WarningKind kind = WarningKind::kRecursion;
  std::string message;
  uint32_t column = 1;  // byte column of what it is about, counted from 1
};

// True when `warning` says that a file the estimate reads was not read
// whole: a module that could not be opened, a line cut at its length limit,
// text ended early by a NUL, a 0x1A or UTF-16, a map without its RAM line
// or its sections, a map number or stretch beyond 32 bits, split map
// records, a module name that loses or merges routines. What such a file
// held is then not all counted.
bool isReadingProblem(const Warning& warning);

// The warnings of one run, collected in any order. Repeats are dropped when
// the warnings are first read whole (printed, written to a document, read
// by the gate): only then is the index made that finds them, so that a run
// that never reads them does not pay for it. A repeat of the warning
// recorded just before is dropped at once, which holds a line cut into
// millions of pieces to one warning whatever reads the log.
class WarningLog {
 public:
  // The warnings in their printed order, each viewing the one the log holds.
  using Listing = std::vector<std::reference_wrapper<const Warning>>;

  // Records a warning, its message made one line. Of two equal in file,
  // line and message, the one that comes first in the printed order is
  // kept, at the place where the first was recorded.
  void add(Warning warning);

  // Records a warning of `kind` at `place` of `file`, found in `source`, at
  // position `module` for a module.
  void add(WarningSource source, size_t module, std::string_view file,
           Place place, WarningKind kind, std::string message) {
    add(Warning{source, module, std::string(file), place.line, kind,
                std::move(message), place.column});
  }

  // Returns the warnings in the order they are printed, each once: the
  // project file's by line, then each module's in project-file order and by
  // line, then the map file's by line, then the annotation file's by line,
  // then the computation's as they were added. The views stay valid while
  // the log lives.
  Listing ordered() const;

  // Returns the warnings of ordered() that are reading problems
  // (isReadingProblem), in that order; makes no index when none is.
  Listing readingProblems() const;

  // The number of warnings recorded, each once.
  size_t size() const;

  // True once the index that drops repeats was made.
  bool indexed() const { return records_.indexed; }

 private:
  // A warning's file, line and message, which make it the same as another.
  using Identity = std::tuple<std::string_view, uint32_t, std::string_view>;
  struct IdentityHash {
    size_t operator()(const Identity& identity) const;
  };

  // The warnings, and the index once it is made. Making it drops the
  // repeats, which changes how many warnings there are but none that a
  // reader sees: the readers of a const log make it.
  struct Records {
    // Where the warnings stay put, so that the identities can view them.
    std::deque<Warning> warnings;
    std::unordered_map<Identity, size_t, IdentityHash> index;
    bool indexed = false;

    // Records `warning` through the index.
    void keep(Warning warning);
    // Makes the index over the warnings recorded, dropping their repeats.
    void makeIndex();
  };

  mutable Records records_;
};

// The warnings about one input file: the log they go to, the input they are
// filed under and the file's name as they show it.
struct FileWarnings {
  WarningLog& log;
  WarningSource source;
  size_t module;  // the module's position in the project file
  std::string_view file;

  // Records a warning of `kind` at `place`.
  void add(Place place, WarningKind kind, std::string message) const {
    log.add(source, module, file, place, kind, std::move(message));
  }

  // Records a warning of `kind` about the whole of `line` (0: the file).
  void add(uint32_t line, WarningKind kind, std::string message) const {
    add(Place{line, 1}, kind, std::move(message));
  }
};

// Records what reading the line just read met: UTF-16 text at the start of
// the file, a line cut at `capacity` characters, whose rest is read as
// another `piece` ("line", "module name"), and a NUL byte that ended the
// line's text early: one first in the line only when `nulFirstCounts`
// (where the caller warns about it in its own way otherwise).
void noteUnusualLine(const FileWarnings& warnings, const LineReader& reader,
                     size_t capacity, std::string_view piece,
                     bool nulFirstCounts);
inline void noteLineRead(const FileWarnings& warnings, const LineReader& reader,
                         size_t capacity, std::string_view piece,
                         bool nulFirstCounts = true) {
  // Nearly every line meets none of it; this runs for every line read.
  if (reader.lineNumber() == 1 || reader.lineWasCut() ||
      reader.nulColumn() != 0) {
    noteUnusualLine(warnings, reader, capacity, piece, nulFirstCounts);
  }
}

// Records a byte 0x1A that ended the reader's text before its end.
void noteEarlyEnd(const FileWarnings& warnings, const LineReader& reader);

// Formats a warning as the line --check prints, in the form compilers use:
// "FILE:LINE:COLUMN: warning: TEXT", or "FILE: warning: TEXT" when no line
// applies, with its newline.
std::string formatWarning(const Warning& warning);

// Formats one line in the form compilers use, "FILE:LINE:COLUMN: SEVERITY:
// MESSAGE", or "FILE: SEVERITY: MESSAGE" for line 0, with its newline; the
// control bytes of the file and the message escaped (appendEscapedText).
std::string formatDiagnostic(std::string_view file, uint32_t line,
                             uint32_t column, std::string_view severity,
                             std::string_view message);

}  // namespace memtally

#endif  // MEMTALLY_BASE_WARNING_LOG_H_
