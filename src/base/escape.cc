#include "base/escape.h"

#include <algorithm>

#include "base/utf8.h"

namespace memtally {
namespace {

// The code point of the valid UTF-8 sequence of `length` bytes (2 to 4) at
// the start of `text`.
uint32_t decodeSequence(std::string_view text, size_t length) {
  const unsigned char lead = static_cast<unsigned char>(text[0]);
  uint32_t point = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    point = (point << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
  }
  return point;
}

// True when `point`, above 0x7F, is a C1 control or a noncharacter.
bool isNonText(uint32_t point) {
  return point <= 0x9F || (point >= 0xFDD0 && point <= 0xFDEF) ||
         (point & 0xFFFE) == 0xFFFE;
}

// Appends `text`, in which every escaped ASCII byte and every character that
// is no text is replaced, for a table that replaces the latter. Bytes that
// are not UTF-8 read as Latin-1, so that 0x80 to 0x9F are C1 controls.
void appendTextOnly(std::string& out, std::string_view text,
                    const EscapeTable& table) {
  size_t pending = 0;  // start of the stretch not yet appended
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    std::string_view replacement;
    size_t length = 1;
    if (byte < 0x80) {
      replacement = table.escape(byte);
    } else {
      length = utf8SequenceLength(text.substr(i));
      const uint32_t point =
          length == 0 ? byte : decodeSequence(text.substr(i), length);
      if (isNonText(point)) replacement = table.nonText();
      length = std::max<size_t>(length, 1);
    }
    if (replacement.empty()) {
      i += length;
      continue;
    }
    appendUtf8(out, text.substr(pending, i - pending));
    out.append(replacement);
    i += length;
    pending = i;
  }
  appendUtf8(out, text.substr(pending));
}

}  // namespace

void appendEscaped(std::string& out, std::string_view text,
                   const EscapeTable& table) {
  // Most names are ASCII that stands for itself, and go out as they are:
  // a third of the time of a large JSON document went to converting them.
  const bool plain = std::all_of(text.begin(), text.end(), [&table](char c) {
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte < 0x80 && table.escape(byte).empty();
  });
  if (plain) {
    out.append(text);
    return;
  }
  if (!table.nonText().empty()) {
    appendTextOnly(out, text, table);
    return;
  }
  // Escaped bytes are ASCII and so never inside a multi-byte sequence:
  // converting the stretches between them converts the whole text.
  size_t pending = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const std::string_view escape =
        table.escape(static_cast<unsigned char>(text[i]));
    if (escape.empty()) continue;
    appendUtf8(out, text.substr(pending, i - pending));
    out.append(escape);
    pending = i + 1;
  }
  appendUtf8(out, text.substr(pending));
}

}  // namespace memtally
