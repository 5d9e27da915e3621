#include "base/text_edit.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <tuple>

#include "base/format.h"
#include "base/line_reader.h"

namespace memtally {
namespace {

bool before(const TextEdit& a, const TextEdit& b) {
  return std::tie(a.line, a.column, a.old, a.replacement) <
         std::tie(b.line, b.column, b.old, b.replacement);
}

bool same(const TextEdit& a, const TextEdit& b) {
  return !before(a, b) && !before(b, a);
}

std::string where(const TextEdit& edit) {
  return "line " + decimal(edit.line) + ", column " + decimal(edit.column);
}

// Where an edit's physical line begins in the text, as the line reader
// reads it.
using LineStart = std::optional<uint64_t>;

// Finds the line of each edit, the edits sorted by place; none for an edit
// whose line the text lacks.
std::vector<LineStart> lineStarts(std::string_view text,
                                  const std::vector<TextEdit>& edits) {
  std::vector<LineStart> offsets(edits.size());
  LineReader reader{std::string(text)};
  std::string line;
  size_t next = 0;
  while (next < edits.size() &&
         reader.readLine(line, std::numeric_limits<size_t>::max())) {
    // A line read whole begins at column 1 of its physical line.
    while (next < edits.size() && edits[next].line == reader.lineNumber()) {
      offsets[next] = reader.lineOffset();
      ++next;
    }
    while (next < edits.size() && edits[next].line < reader.lineNumber()) {
      ++next;
    }
  }
  return offsets;
}

// Where the span of `edit` begins in the text when its line begins at
// `start` and holds its `old` text there, with no line end before its end;
// none otherwise.
std::optional<size_t> spanOffset(std::string_view text, LineStart start,
                                 const TextEdit& edit) {
  if (!start || edit.column == 0 || *start > text.size()) return std::nullopt;
  const size_t line = static_cast<size_t>(*start);
  const size_t room = text.size() - line;
  if (edit.column - 1 > room || edit.old.size() > room - (edit.column - 1)) {
    return std::nullopt;
  }
  const size_t offset = line + edit.column - 1;
  const std::string_view through =
      text.substr(line, offset - line + edit.old.size());
  if (through.find_first_of("\r\n") != std::string_view::npos ||
      text.substr(offset, edit.old.size()) != edit.old) {
    return std::nullopt;
  }
  return offset;
}

}  // namespace

EditedText applyTextEdits(std::string_view text, std::vector<TextEdit> edits) {
  std::sort(edits.begin(), edits.end(), before);
  edits.erase(std::unique(edits.begin(), edits.end(), same), edits.end());
  const std::vector<LineStart> starts = lineStarts(text, edits);
  EditedText edited;
  size_t copied = 0;  // the text before this offset is in edited.text
  for (size_t i = 0; i < edits.size(); ++i) {
    const TextEdit& edit = edits[i];
    const std::optional<size_t> offset = spanOffset(text, starts[i], edit);
    if (!offset) {
      return {std::string(text),
              "the text at " + where(edit) + " is not " + edit.old};
    }
    if (*offset < copied) {
      return {std::string(text), "two edits overlap at " + where(edit)};
    }
    edited.text.append(text.substr(copied, *offset - copied));
    edited.text.append(edit.replacement);
    copied = *offset + edit.old.size();
  }
  edited.text.append(text.substr(copied));
  return edited;
}

}  // namespace memtally
