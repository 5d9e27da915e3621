#include "base/escape.h"

#include <gtest/gtest.h>

namespace memtally {
namespace {

constexpr EscapeTable sampleTable() {
  EscapeTable table;
  table.set('!', "<bang>");
  table.set('\0', "0");
  table.set('q', "");          // empty: q stands for itself
  table.set(0xC3, "high");     // above 0x7F: ignored
  table.set('~', "12345678");  // cut to seven bytes
  return table;
}
constexpr EscapeTable kSample = sampleTable();

TEST(EscapeTest, TableBytesAreReplacedAndTheRestMadeValidUtf8) {
  struct Case {
    std::string in;
    const char* out;
  };
  const Case cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"a!b!!", "a<bang>b<bang><bang>"},
      {std::string("\0q\0", 3), "0q0"},
      {"~", "1234567"},
      // Valid UTF-8 stays, with or without an escape beside it; stray bytes
      // are read as Latin-1, also where an escape cuts a sequence short.
      {"\xC3\xA4!\xC3\xA4", "\xC3\xA4<bang>\xC3\xA4"},
      {"\xC3!\xA4", "\xC3\x83<bang>\xC2\xA4"},
      {"\xE9", "\xC3\xA9"},
  };
  for (const Case& c : cases) {
    std::string out = ">";
    appendEscaped(out, c.in, kSample);
    EXPECT_EQ(out, std::string(">") + c.out) << c.in;
  }
  EXPECT_EQ(kSample.escape(0xC3), "");
  EXPECT_EQ(kSample.escape('!'), "<bang>");
}

constexpr EscapeTable nonTextTable() {
  EscapeTable table;
  table.set('!', "<bang>");
  table.setNonText("?");
  return table;
}
constexpr EscapeTable kNonText = nonTextTable();

TEST(EscapeTest, TableThatRefusesNonTextReplacesC1ControlsAndNoncharacters) {
  struct Case {
    std::string in;
    const char* out;
  };
  const Case cases[] = {
      {"\xC2\x85!", "?<bang>"},  // U+0085, written as UTF-8
      {"a\x85"
       "b",
       "a?b"},                           // 0x85 read as Latin-1
      {"\xE9\xA0", "\xC3\xA9\xC2\xA0"},  // Latin-1 text stays text
      {"\xC2\xA0\xC2\x9F", "\xC2\xA0?"},
      {"\xEF\xB7\x90\xEF\xB7\xAF\xEF\xB7\xB0", "??\xEF\xB7\xB0"},
      {"\xEF\xBF\xBE\xEF\xBF\xBF\xEF\xBF\xBD", "??\xEF\xBF\xBD"},
      {"\xF0\x9F\xBF\xBF\xF4\x8F\xBF\xBE", "??"},  // planes 1 and 16
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"\xE2\x82", "\xC3\xA2?"},  // cut short: Latin-1, then U+0082
  };
  for (const Case& c : cases) {
    std::string out;
    appendEscaped(out, c.in, kNonText);
    EXPECT_EQ(out, c.out) << c.in;
  }
  // Without setNonText those characters stand for themselves.
  std::string out;
  appendEscaped(out, "\xC2\x85", kSample);
  EXPECT_EQ(out, "\xC2\x85");
}

// What a person reads: no byte that a terminal acts on, nothing that is no
// UTF-8, and every other byte as it is.
TEST(EscapeTest, TextForPeopleEscapesControlBytesAndWhatIsNoUtf8) {
  struct Case {
    std::string in;
    const char* text;   // escapedText
    const char* lines;  // escapedLines
  };
  const Case cases[] = {
      {"Main.bas", "Main.bas", "Main.bas"},
      {"C:\\bx\\A.bas", "C:\\bx\\A.bas", "C:\\bx\\A.bas"},
      {"\x1b]0;owned\x07 \x1b[2J", "\\x1b]0;owned\\x07 \\x1b[2J",
       "\\x1b]0;owned\\x07 \\x1b[2J"},
      {std::string("\0\t\r\x1f\x7f~", 6), "\\x00\\x09\\x0d\\x1f\\x7f~",
       "\\x00\\x09\\x0d\\x1f\\x7f~"},
      {"a\nb\n", "a\\x0ab\\x0a", "a\nb\n"},
      // UTF-8 stays; a byte-order mark of UTF-16 and a Latin-1 letter are no
      // UTF-8, and a C1 control character (here CSI) is one of its own.
      {"Caf\xC3\xA9 \xE2\x82\xAC", "Caf\xC3\xA9 \xE2\x82\xAC",
       "Caf\xC3\xA9 \xE2\x82\xAC"},
      {"\xFF\xFEs", "\\xff\\xfes", "\\xff\\xfes"},
      {"Caf\xE9", "Caf\\xe9", "Caf\\xe9"},
      {"\xC2\x9B"
       "2J\xC2\xA0",
       "\\xc2\\x9b2J\xC2\xA0", "\\xc2\\x9b2J\xC2\xA0"},
      // A sequence cut short by the end or by a control byte.
      {"\xE2\x82", "\\xe2\\x82", "\\xe2\\x82"},
      {"\xE2\x82\n\xAC", "\\xe2\\x82\\x0a\\xac", "\\xe2\\x82\n\\xac"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(escapedText(c.in), c.text) << c.in;
    EXPECT_EQ(escapedLines(c.in), c.lines) << c.in;
    std::string out = ">";
    appendEscapedText(out, c.in);
    EXPECT_EQ(out, std::string(">") + c.text) << c.in;
  }
}

}  // namespace
}  // namespace memtally
