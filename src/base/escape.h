// Quoted strings of the documents and the names a message quotes: each
// format says what stands for each ASCII byte its strings cannot hold as it
// is, what becomes of the bytes above 0x7F, and what stands for the
// characters that are no text (C1 controls, noncharacters) when it cannot
// hold those either; one loop writes the text with those replaced.
#ifndef MEMTALLY_BASE_ESCAPE_H_
#define MEMTALLY_BASE_ESCAPE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace memtally {

// What becomes of the bytes above 0x7F in one format.
enum class HighBytes : uint8_t {
  // Valid UTF-8 stays; every other byte 0xNN is the character U+00NN, as
  // appendUtf8 converts it.
  kLatin1,
  // Valid UTF-8 stays, but for the C1 control characters U+0080 to U+009F;
  // every other byte, and each byte of those, is written \xNN.
  kEscaped,
};

// What stands for each ASCII byte in the strings of one format, and what
// becomes of the bytes above 0x7F.
class EscapeTable {
 public:
  // Sets `text`, cut to kLongest bytes, to stand for `byte`; a byte above
  // 0x7F is left to highBytes.
  constexpr void set(unsigned char byte, std::string_view text) {
    if (byte > 0x7F) return;
    Entry& entry = entries_[byte];
    entry.length = static_cast<uint8_t>(text.copy(entry.text, kLongest));
  }

  // The text that stands for `byte`; empty when the byte stands for itself
  // or is above 0x7F.
  constexpr std::string_view escape(unsigned char byte) const {
    if (byte > 0x7F) return {};
    const Entry& entry = entries_[byte];
    return {entry.text, entry.length};
  }

  constexpr void setHighBytes(HighBytes high) { high_ = high; }
  constexpr HighBytes highBytes() const { return high_; }

  // Sets `text`, cut to kLongest bytes, to stand for every character above
  // 0x7F that is no text: the C1 controls U+0080 to U+009F and the
  // noncharacters (U+FDD0 to U+FDEF, and the last two of every plane). The
  // text is then made valid UTF-8, bytes that are not read as Latin-1.
  constexpr void setNonText(std::string_view text) {
    nonText_.length = static_cast<uint8_t>(text.copy(nonText_.text, kLongest));
  }

  // The text that stands for a character that is no text; empty when such
  // characters are left to highBytes.
  constexpr std::string_view nonText() const {
    return {nonText_.text, nonText_.length};
  }

  static constexpr size_t kLongest = 7;

 private:
  struct Entry {
    char text[kLongest] = {};
    uint8_t length = 0;
  };
  Entry entries_[0x80] = {};
  HighBytes high_ = HighBytes::kLatin1;
  Entry nonText_;
};

// Appends text, every byte for which `table` has an escape written as that
// escape, and the bytes above 0x7F as the table's highBytes says, or, when
// the table replaces the characters that are no text, made valid UTF-8 with
// those replaced.
void appendEscaped(std::string& out, std::string_view text,
                   const EscapeTable& table);

// Appends `text` as a line of text that a person reads, on a terminal or in
// a log, may quote it: every control byte (0x00 to 0x1F and 0x7F) and every
// byte that is no valid UTF-8 or belongs to a C1 control character written
// \xNN, with two lowercase hexadecimal digits; so no byte of a name can move
// the cursor, clear the screen or set the terminal's title. The backslash
// stands for itself, as in a Windows path.
void appendEscapedText(std::string& out, std::string_view text);

// Returns `text` as appendEscapedText appends it.
std::string escapedText(std::string_view text);

// Returns `text`, whole lines of text, escaped as escapedText does but for
// its line feeds, which stay.
std::string escapedLines(std::string_view text);

}  // namespace memtally

#endif  // MEMTALLY_BASE_ESCAPE_H_
