#include "scan/module_lines.h"

#include <algorithm>

#include "base/chars.h"
#include "base/fatal.h"
#include "base/format.h"
#include "routines/routine_table.h"
#include "scan/lexer.h"

namespace memtally {
namespace {

constexpr size_t kNone = std::string_view::npos;

// Reading notes that nobody hears.
class IgnoredNotes : public ReadingNotes {
 public:
  void lineRead(const LineReader&) override {}
  void endedByNul(const LineReader&) override {}
};

IgnoredNotes ignoredNotes;

// The words of definition and End lines are separated by blanks and tabs
// only; returns the position of the first of them, kNone when there is none.
size_t findBlank(std::string_view text) {
  const auto blank = std::find_if(text.begin(), text.end(),
                                  [](char c) { return c == ' ' || c == '\t'; });
  return blank == text.end() ? kNone
                             : static_cast<size_t>(blank - text.begin());
}

// Returns the position of the '_' that continues a physical line on the
// next one (its last character before the line end), kNone when it ends.
size_t continuationMark(std::string_view piece) {
  if (!piece.empty() && piece.back() == '\n') piece.remove_suffix(1);
  if (piece.empty() || piece.back() != '_') return kNone;
  return piece.size() - 1;
}

// Returns `text` without the white space around it. A logical line holds no
// NUL, which ends the text of the physical line it is in.
std::string_view trimmed(std::string_view text) {
  text = skipSpace(text);
  size_t end = text.size();
  while (end > 0 && isSpace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(0, end);
}

// True when a line that begins with `first` may be a definition: its first
// word is Sub, Public, Private or Function.
bool mayStartDefinition(char first) {
  const unsigned char c = foldCase(static_cast<unsigned char>(first));
  return c == 's' || c == 'p' || c == 'f';
}

// True when a word of `length` characters may be the first word of a
// definition.
bool isDefinitionWordLength(size_t length) {
  return length == 3 || length == 6 || length == 7 || length == 8;
}

}  // namespace

std::string_view moduleNameOf(std::string_view fileName) {
  return fileName.substr(0, fileName.rfind('.'));
}

std::optional<RoutineDefinition> parseDefinition(std::string_view line) {
  // Most lines of a body begin otherwise: they are passed over before any
  // word is compared.
  if (line.empty() || !mayStartDefinition(line[0])) return std::nullopt;
  RoutineDefinition definition;
  size_t blank = findBlank(line);
  std::string_view keyword = line.substr(0, blank);
  if (!isDefinitionWordLength(keyword.size())) return std::nullopt;
  std::string_view rest =
      blank == kNone ? std::string_view() : line.substr(blank);
  const bool isPrivate = equalsNoCase(keyword, "private");
  if (isPrivate || equalsNoCase(keyword, "public")) {
    if (isPrivate) definition.kind |= ROUTINE_PRIVATE;
    rest = skipSpace(rest);
    blank = findBlank(rest);
    if (rest.empty() || blank == kNone) return std::nullopt;
    keyword = rest.substr(0, blank);
    rest = rest.substr(blank);
  }
  if (equalsNoCase(keyword, "function")) {
    definition.kind |= ROUTINE_FUNCTION;
  } else if (!equalsNoCase(keyword, "sub")) {
    return std::nullopt;
  }
  rest = skipSpace(rest);
  const size_t length = static_cast<size_t>(identifierLength(rest));
  if (length == 0) return std::nullopt;
  definition.name = rest.substr(0, length);
  definition.rest = rest.substr(length);
  return definition;
}

ModuleLines::ModuleLines(LineReader& source, std::string_view file,
                         ReadingNotes& notes)
    : source_(source), file_(file), notes_(notes) {
  line_.reserve(kMaxSourceLine);
}

ModuleLines::ModuleLines(LineReader& source, std::string_view file)
    : ModuleLines(source, file, ignoredNotes) {}

bool ModuleLines::next(LogicalLine* line) {
  while (readLogicalLine()) {
    ++lineCount_;
    const std::string_view text = trimmed(line_);
    if (text.empty() || text[0] == '\'') continue;
    classify(text, line);
    return true;
  }
  return false;
}

Place ModuleLines::placeOf(std::string_view text) const {
  const size_t offset = static_cast<size_t>(text.data() - line_.data());
  auto piece = pieces_.rbegin();
  while (piece + 1 != pieces_.rend() && piece->offset > offset) ++piece;
  return {piece->place.line,
          piece->place.column + static_cast<uint32_t>(offset - piece->offset)};
}

// Reads the next logical line into line_, joining physical lines that end in
// '_' (which becomes a blank). Returns false at the end of the module: the
// end of the text, or a line that holds nothing at all.
bool ModuleLines::readLogicalLine() {
  line_.clear();
  pieces_.clear();
  for (;;) {
    const size_t room = kMaxSourceLine - line_.size();
    const bool read = source_.readLine(piece_, room);
    notes_.lineRead(source_);
    if (!read || piece_.empty()) {
      if (read && line_.empty()) notes_.endedByNul(source_);
      break;
    }
    const size_t mark = continuationMark(piece_);
    const size_t start = line_.size();
    pieces_.push_back({start, {source_.lineNumber(), source_.lineColumn()}});
    line_ += piece_;
    if (mark == kNone) break;
    line_[start + mark] = ' ';
    if (line_.size() >= kMaxSourceLine) throwLineTooLong();
    ++lineCount_;
  }
  return !line_.empty();
}

void ModuleLines::throwLineTooLong() const {
  throw FatalError("Line exceeded maximum length at line " +
                       decimal(lineCount_) + " of module \"" +
                       std::string(file_) + "\"\n",
                   Stream::kOut);
}

// Sorts the line `text` by the routine boundaries, moving them on.
void ModuleLines::classify(std::string_view text, LogicalLine* line) {
  line->text = text;
  if (!insideRoutine_) {
    routineKind_ = 0;
    const std::optional<RoutineDefinition> definition = parseDefinition(text);
    line->kind = definition ? LineKind::kDefinition : LineKind::kModuleLevel;
    if (!definition) return;
    line->definition = *definition;
    routineKind_ = definition->kind;
    insideRoutine_ = true;
    return;
  }
  line->kind = LineKind::kBody;
  if (isClosingEnd(&line->text)) {
    line->kind = LineKind::kEnd;
    insideRoutine_ = false;
  }
}

// True when the body line *text is the End line of the routine: its first
// word End, its second (after any white space) Sub or Function as the
// routine was defined. An End line that ends nothing is cut after its second
// word.
bool ModuleLines::isClosingEnd(std::string_view* text) const {
  // Most body lines are passed over on their first letter.
  if (foldCase(static_cast<unsigned char>((*text)[0])) != 'e') return false;
  const size_t length = static_cast<size_t>(identifierLength(*text));
  if (length != 3 || !equalsNoCase(text->substr(0, 3), "end")) return false;
  const std::string_view rest = skipSpace(text->substr(3));
  const size_t blank = findBlank(rest);
  const std::string_view second = rest.substr(0, blank);
  const char* closing =
      (routineKind_ & ROUTINE_FUNCTION) != 0 ? "function" : "sub";
  if (equalsNoCase(second, closing)) return true;
  if (blank != kNone) {
    *text = text->substr(
        0, static_cast<size_t>(rest.data() - text->data()) + blank);
  }
  return false;
}

}  // namespace memtally
