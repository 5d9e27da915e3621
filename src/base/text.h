// White space and decimal numbers in the text of project files, module
// sources, map files and annotation files: the primitives every reader of
// them shares.
//
// Every primitive works on a view of the caller's text without copying or
// allocating. A NUL byte inside a view counts as the end of the text, and no
// result ever reaches past that end. A null view (no text at all) gives an
// empty result.
#ifndef MEMTALLY_BASE_TEXT_H_
#define MEMTALLY_BASE_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/chars.h"

namespace memtally {

// Returns the text from its first character that is not white space on; a
// null text stays null. Inline: the readers call it between any two tokens.
inline std::string_view skipSpace(std::string_view text) {
  const char* first = text.data();
  const char* const end = first + text.size();
  while (first != end && isSpace(static_cast<unsigned char>(*first))) ++first;
  return {first, static_cast<size_t>(end - first)};
}

// Returns the text up to its end (or first NUL) without the white space that
// ends it; a null text stays null.
std::string_view trimRight(std::string_view text);

// Reads the run of decimal digits at the start of cursor, moves cursor past
// it and returns its value modulo 2^32; 0 with cursor unchanged when there is
// no digit there. The wrap is wanted: a map file's sizes and static RAM are
// read so, however many digits they have (the map reader warns about them).
uint32_t parseDecimal(std::string_view& cursor);

}  // namespace memtally

#endif  // MEMTALLY_BASE_TEXT_H_
