#include "base/escape.h"

#include <algorithm>

#include "base/utf8.h"

namespace memtally {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void appendHexEscape(std::string& out, unsigned char byte) {
  const char escape[] = {'\\', 'x', kHexDigits[byte >> 4],
                         kHexDigits[byte & 0x0F]};
  out.append(escape, sizeof escape);
}

// Text a person reads: the control bytes, with or without the line feed.
constexpr EscapeTable textEscapes(bool keepLineFeeds) {
  EscapeTable table;
  for (unsigned char c = 0; c <= 0x7F; ++c) {
    if (c >= 0x20 && c < 0x7F) continue;
    if (c == '\n' && keepLineFeeds) continue;
    const char escape[] = {'\\', 'x', kHexDigits[c >> 4], kHexDigits[c & 0x0F]};
    table.set(c, {escape, sizeof escape});
  }
  table.setHighBytes(HighBytes::kEscaped);
  return table;
}
constexpr EscapeTable kTextEscapes = textEscapes(false);
constexpr EscapeTable kLineEscapes = textEscapes(true);

// True when the valid UTF-8 sequence at the start of `text` is a C1 control
// character, U+0080 to U+009F: C2 followed by 80 to 9F.
bool isC1Control(std::string_view text) {
  return text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0xC2 &&
         static_cast<unsigned char>(text[1]) <= 0x9F;
}

// The bytes that stand for themselves at the start of `text`, whose first
// byte is above 0x7F and begins a valid UTF-8 sequence of `length` bytes (0:
// none): the whole sequence, unless `high` escapes it; else none.
size_t standingBytes(std::string_view text, size_t length, HighBytes high) {
  if (length == 0) return 0;
  return high == HighBytes::kEscaped && isC1Control(text) ? 0 : length;
}

// Appends `bytes`, which `table` replaces: one ASCII byte, or bytes above
// 0x7F.
void appendReplaced(std::string& out, std::string_view bytes,
                    const EscapeTable& table) {
  for (const char c : bytes) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out.append(table.escape(byte));
    } else if (table.highBytes() == HighBytes::kEscaped) {
      appendHexEscape(out, byte);
    } else {
      // U+0080 to U+00FF in two bytes.
      out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
      out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
  }
}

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
  size_t pending = 0;  // the start of the bytes not appended yet
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    size_t replaced = 1;  // the bytes at i that something stands for
    if (byte < 0x80) {
      if (table.escape(byte).empty()) {
        ++i;
        continue;
      }
    } else {
      const std::string_view rest = text.substr(i);
      const size_t length = utf8SequenceLength(rest);
      if (const size_t standing =
              standingBytes(rest, length, table.highBytes())) {
        i += standing;
        continue;
      }
      replaced = length == 0 ? 1 : length;
    }
    out.append(text.substr(pending, i - pending));
    appendReplaced(out, text.substr(i, replaced), table);
    i += replaced;
    pending = i;
  }
  out.append(text.substr(pending));
}

void appendEscapedText(std::string& out, std::string_view text) {
  appendEscaped(out, text, kTextEscapes);
}

std::string escapedText(std::string_view text) {
  std::string out;
  appendEscapedText(out, text);
  return out;
}

std::string escapedLines(std::string_view text) {
  std::string out;
  appendEscaped(out, text, kLineEscapes);
  return out;
}

}  // namespace memtally
