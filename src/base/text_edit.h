// Replacing spans of a text at physical lines and byte columns, as the line
// reader counts them, keeping every other byte: the line ends (LF, CR LF or
// CR), a byte-order mark, and whatever else the text holds.
#ifndef MEMTALLY_BASE_TEXT_EDIT_H_
#define MEMTALLY_BASE_TEXT_EDIT_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace memtally {

// One span to replace: `old` at `column` of physical line `line`, both
// counted from 1 as the line reader counts them (column 1 of the first line
// comes after a byte-order mark).
struct TextEdit {
  uint32_t line = 0;
  uint32_t column = 1;
  std::string old;
  std::string replacement;
};

// The edited text, or why it could not be edited.
struct EditedText {
  std::string text;     // the text with every span replaced
  std::string problem;  // empty when every edit applied
};

// Returns `text` with each edit's span replaced, in any order given; an edit
// given twice counts once. Fails, leaving the text unedited, when a span
// does not hold its `old` text on its line, or two spans overlap.
EditedText applyTextEdits(std::string_view text, std::vector<TextEdit> edits);

}  // namespace memtally

#endif  // MEMTALLY_BASE_TEXT_EDIT_H_
