/*
 * Checks the text helpers that build report lines: right-aligned numbers, fixed-width name
 * columns, singular or plural counts, and short lists of names that count the rest.
 */
#include "base/format.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace memtally {
namespace {

TEST(FormatTest, UnsignedIsRightAlignedAndNeverCut) {
  struct Case {
    uint64_t value;
    int width;
    char fill;
    const char* expected;
  };
  // Width is only a minimum, so a wider value is printed whole. Fill goes on the left, whether it
  // is a space or a zero.
  const Case cases[] = {
      {0, 4, ' ', "   0"},
      {173, 4, ' ', " 173"},
      {12345, 4, ' ', "12345"},
      {4294967295u, 6, ' ', "4294967295"},
      {7, 0, ' ', "7"},
      {28, 7, ' ', "     28"},
      {5, 2, '0', "05"},
      {999, 4, '0', "0999"},
      {UINT64_MAX, 25, ' ', "     18446744073709551615"},
  };
  for (const Case& c : cases) {
    // The leading bar checks that output is appended, not overwritten.
    std::string out = "|";
    appendUnsigned(out, c.value, c.width, c.fill);
    EXPECT_EQ(out, std::string("|") + c.expected);
  }
}

TEST(FormatTest, ColumnPadsShortNamesAndCutsLongOnes) {
  std::string out;
  appendColumn(out, "Prog.A", 10);
  EXPECT_EQ(out, "Prog.A    ");
  out.clear();
  // A name longer than the width is cut to exactly ten characters, with no marker.
  appendColumn(out, "Module1.AVeryLongRoutineName", 10);
  EXPECT_EQ(out, "Module1.AV");
  out.clear();
  appendBlanks(out, 3);
  EXPECT_EQ(out, "   ");
}

TEST(FormatTest, CountedTakesTheSingularForOneOnly) {
  EXPECT_EQ(counted(0, "byte", "bytes"), "0 bytes");
  EXPECT_EQ(counted(1, "array", "arrays"), "1 array");
  // A count above 32 bits is printed whole.
  EXPECT_EQ(counted(4294967296, "byte", "bytes"), "4294967296 bytes");
}

TEST(FormatTest, NameListGivesTheFirstNamesAndCountsTheRest) {
  struct Case {
    std::vector<std::string_view> first;
    size_t total;
    LastJoin last;
    const char* expected;
  };
  // total counts every name, given or not. Names beyond those given become "and N more", with N
  // equal to total minus given; for example, 3 given of 15 gives "and 12 more".
  const Case cases[] = {
      {{}, 0, LastJoin::kComma, ""},
      {{}, 2, LastJoin::kComma, " and 2 more"},
      {{"A"}, 1, LastJoin::kAnd, "A"},
      {{"A", "B"}, 2, LastJoin::kComma, "A, B"},
      {{"A", "B"}, 2, LastJoin::kAnd, "A and B"},
      {{"A", "B", "C"}, 3, LastJoin::kAnd, "A, B and C"},
      // A list not given whole counts the rest, however the last is joined.
      {{"A", "B", "C"}, 4, LastJoin::kAnd, "A, B, C and 1 more"},
      {{"A", "B", "C"}, 15, LastJoin::kComma, "A, B, C and 12 more"},
      // The count may be known without the names: fewer given than shown.
      {{"A", "B"}, 4, LastJoin::kComma, "A, B and 2 more"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nameList(c.first, c.total, c.last), c.expected);
  }
}

}  // namespace
}  // namespace memtally
