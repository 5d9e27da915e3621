// The reader every pass over a BasicX module reads it with: its logical
// lines, continued lines joined, with the place in the file of each of their
// characters, and the boundaries of its routines.
#ifndef MEMTALLY_SCAN_MODULE_LINES_H_
#define MEMTALLY_SCAN_MODULE_LINES_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/line_reader.h"
#include "base/warning_log.h"

namespace memtally {

// The longest logical line of module source, continuation lines joined.
inline constexpr size_t kMaxSourceLine = 511;

// Returns the module name of a module file: the file name up to its last
// '.', directories kept; a name without a dot whole.
std::string_view moduleNameOf(std::string_view fileName);

// A module file as the project lists it.
struct ModuleFile {
  std::string_view file;  // the name the project file gives it
  uint32_t position = 0;  // its place among the project's modules
};

// A definition "[Public|Private] Sub|Function Name ...", whose words only
// blanks and tabs separate.
struct RoutineDefinition {
  std::string_view name;
  uint32_t kind = 0;      // ROUTINE_PRIVATE, ROUTINE_FUNCTION
  std::string_view rest;  // the text after the name: the parameters
};

// Reads a definition from a logical line without white space around it;
// none when the line defines nothing.
std::optional<RoutineDefinition> parseDefinition(std::string_view line);

// Where a logical line stands among the module's routines.
enum class LineKind : uint8_t {
  kModuleLevel,  // outside every routine, and defines none
  kDefinition,   // outside every routine, and begins one
  kBody,         // inside a routine's body
  kEnd,          // the End Sub or End Function line that ends the routine
};

// A logical line that holds more than white space and a comment.
struct LogicalLine {
  LineKind kind = LineKind::kModuleLevel;
  // Without the white space around it. A body line that begins with the
  // word End but ends nothing stops after its second word.
  std::string_view text;
  RoutineDefinition definition;  // what a kDefinition line defines
};

// Hears what reading a module's text meets beyond its lines, which its
// definitions pass warns about; the other passes read the same text again.
class ReadingNotes {
 public:
  virtual ~ReadingNotes() = default;

  // `source` has just read a physical line, or found the end of its text.
  virtual void lineRead(const LineReader& source) = 0;

  // A physical line that begins with NUL, just read by `source`, ended the
  // module.
  virtual void endedByNul(const LineReader& source) = 0;
};

// Reads one module's logical lines in order. A routine begins at a
// definition line outside every routine and ends at the End line whose
// second word is Sub or Function as the definition was; a definition inside
// a body is body text.
class ModuleLines {
 public:
  // Reads `source`, the text of the module file `file`, telling `notes`
  // what reading meets.
  ModuleLines(LineReader& source, std::string_view file, ReadingNotes& notes);

  // Reads `source`, the text of the module file `file`.
  ModuleLines(LineReader& source, std::string_view file);

  ModuleLines(const ModuleLines&) = delete;
  ModuleLines& operator=(const ModuleLines&) = delete;

  // Reads the next logical line into *line, passing over those that hold
  // only white space or a comment. Returns false at the end of the module:
  // the end of its text, or a line that holds nothing at all (a NUL
  // first). Throws FatalError, for standard output, when a continued line
  // grows too long.
  bool next(LogicalLine* line);

  // Returns where `text`, a part of the last logical line, begins in the
  // file: on the physical line it stands on, also inside a continued line.
  Place placeOf(std::string_view text) const;

  // True while a routine's body is read; at the end of the module, when its
  // End line is missing.
  bool insideRoutine() const { return insideRoutine_; }

  // The kind of the routine begun last: ROUTINE_PRIVATE, ROUTINE_FUNCTION.
  uint32_t routineKind() const { return routineKind_; }

 private:
  // Where each physical line of the logical line begins in it: its offset
  // there, and its line and column in the file.
  struct Piece {
    size_t offset;
    Place place;
  };

  bool readLogicalLine();
  [[noreturn]] void throwLineTooLong() const;
  void classify(std::string_view text, LogicalLine* line);
  bool isClosingEnd(std::string_view* text) const;

  LineReader& source_;
  std::string_view file_;
  ReadingNotes& notes_;
  uint32_t lineCount_ = 0;  // lines counted for the overlong-line message
  bool insideRoutine_ = false;
  uint32_t routineKind_ = 0;
  std::string line_;   // the logical line, continuation lines joined
  std::string piece_;  // the physical line just read
  std::vector<Piece> pieces_;
};

// Reads every line of `lines`, handing each definition to `define` and each
// body line's text to `body`; the calls passes read modules so.
template <typename Define, typename Body>
void readBodies(ModuleLines& lines, Define define, Body body) {
  LogicalLine line;
  while (lines.next(&line)) {
    if (line.kind == LineKind::kDefinition) {
      define(line.definition);
    } else if (line.kind == LineKind::kBody) {
      body(line.text);
    }
  }
}

}  // namespace memtally

#endif  // MEMTALLY_SCAN_MODULE_LINES_H_
