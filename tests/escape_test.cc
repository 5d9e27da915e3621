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

}  // namespace
}  // namespace memtally
