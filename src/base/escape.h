// Quoted strings of the documents: each format says what stands for each
// ASCII byte its strings cannot hold as it is, and for the characters that
// are no text (C1 controls, noncharacters) when it cannot hold those either,
// and one loop writes the text, made valid UTF-8, with those replaced.
#ifndef MEMTALLY_BASE_ESCAPE_H_
#define MEMTALLY_BASE_ESCAPE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace memtally {

// What stands for each ASCII byte in the strings of one format. Bytes above
// 0x7F always stand for themselves, as appendUtf8 converts them.
class EscapeTable {
 public:
  // Sets `text`, cut to kLongest bytes, to stand for `byte`; a byte above
  // 0x7F is left standing for itself.
  constexpr void set(unsigned char byte, std::string_view text) {
    if (byte > 0x7F) return;
    Entry& entry = entries_[byte];
    entry.length = static_cast<uint8_t>(text.copy(entry.text, kLongest));
  }

  // The text that stands for `byte`; empty when the byte stands for itself.
  constexpr std::string_view escape(unsigned char byte) const {
    if (byte > 0x7F) return {};
    const Entry& entry = entries_[byte];
    return {entry.text, entry.length};
  }

  // Sets `text`, cut to kLongest bytes, to stand for every character above
  // 0x7F that is no text: the C1 controls U+0080 to U+009F and the
  // noncharacters (U+FDD0 to U+FDEF, and the last two of every plane).
  constexpr void setNonText(std::string_view text) {
    nonText_.length = static_cast<uint8_t>(text.copy(nonText_.text, kLongest));
  }

  // The text that stands for a character that is no text; empty when such
  // characters stand for themselves.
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
  Entry nonText_;
};

// Appends text as appendUtf8 does, every byte for which `table` has an
// escape written as that escape.
void appendEscaped(std::string& out, std::string_view text,
                   const EscapeTable& table);

}  // namespace memtally

#endif  // MEMTALLY_BASE_ESCAPE_H_
