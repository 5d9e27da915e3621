/*
 * Checks three string_view helpers: a decimal reader that advances a cursor, a left white-space
 * skipper and a right trimmer. It pins down which bytes count as digits or white space, and that
 * every result points into the input's own storage. That includes a default view whose data is
 * null.
 */
#include "base/text.h"

#include <gtest/gtest.h>

#include <string>

namespace memtally {
namespace {

using namespace std::string_view_literals;

// All digits are consumed and the value is kept modulo 2^32. For example, 4294967297 gives 1, and
// 10^20 − 1 gives 1661992959. No sign, leading blank or byte after a NUL is read.
TEST(TextTest, ParseDecimalReadsOnlyDigitsAndWrapsModulo2To32) {
  struct Case {
    std::string_view text;
    uint32_t value;
    size_t consumed;
  };
  const Case cases[] = {
      {"123abc"sv, 123, 3},
      {"abc"sv, 0, 0},
      {" 12"sv, 0, 0},
      {"-12"sv, 0, 0},
      {"+12"sv, 0, 0},
      {""sv, 0, 0},
      {"0"sv, 0, 1},
      {"007 "sv, 7, 3},
      {"4294967295"sv, 4294967295u, 10},
      {"4294967296"sv, 0, 10},
      {"4294967297x"sv, 1, 10},
      {"99999999999999999999"sv, 1661992959u, 20},
      {"12\0"
       "34"sv,
       12, 2},
  };
  for (const Case& c : cases) {
    // The cursor is taken by reference and moved past the digits read, so its data pointer shows
    // how many were consumed.
    std::string_view cursor = c.text;
    EXPECT_EQ(parseDecimal(cursor), c.value)
        << "text: \"" << std::string(c.text) << "\"";
    EXPECT_EQ(cursor.data(), c.text.data() + c.consumed)
        << "text: \"" << std::string(c.text) << "\"";
  }
  std::string_view null;
  EXPECT_EQ(parseDecimal(null), 0u);
  EXPECT_EQ(null.data(), nullptr);
}

TEST(TextTest, SkipSpaceReturnsTheSuffixAfterLeadingWhiteSpace) {
  // The six leading bytes are space, tab, LF, VT, FF and CR, so the result starts at offset 6.
  const std::string_view text = " \t\n\v\f\rx y ";
  EXPECT_EQ(skipSpace(text), "x y ");
  EXPECT_EQ(skipSpace(text).data(), text.data() + 6);

  const std::string_view blanks = " \t\n";
  EXPECT_TRUE(skipSpace(blanks).empty());
  EXPECT_EQ(skipSpace(blanks).data(), blanks.data() + 3);

  EXPECT_EQ(skipSpace("x "), "x ");
  EXPECT_EQ(skipSpace("\xa0x"), "\xa0x");  // no class above 0x7F
  // NUL is not white space.
  EXPECT_EQ(skipSpace("  \0 x"sv), "\0 x"sv);
  EXPECT_EQ(skipSpace("").size(), 0u);
  EXPECT_EQ(skipSpace(std::string_view()).data(), nullptr);
}

// The view is cut at its first NUL, then trailing white space is dropped, so "ab \0cd  " becomes
// "ab". The start pointer never moves.
TEST(TextTest, TrimRightDropsTrailingWhiteSpaceAndAnythingAfterNul) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"ab \t\r\n"sv, "ab"sv},
      {" \t\n\v\f\r"sv, ""sv},
      {""sv, ""sv},
      {"  ab"sv, "  ab"sv},
      {"a b"sv, "a b"sv},
      {"ab\xa0"sv, "ab\xa0"sv},
      {"ab \0cd  "sv, "ab"sv},
      {"\0ab"sv, ""sv},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(trimRight(text), expected)
        << "text: \"" << std::string(text) << "\"";
    EXPECT_EQ(trimRight(text).data(), text.data());
  }
  EXPECT_EQ(trimRight(std::string_view()).data(), nullptr);
}

}  // namespace
}  // namespace memtally
