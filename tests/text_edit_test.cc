// Replacing spans at lines and columns: every other byte stays, whatever
// the text's line ends and byte-order mark.
#include "base/text_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace memtally {
namespace {

using std::string_literals::operator""s;

TEST(TextEditTest, SpansAreFoundAsTheLineReaderCountsLinesAndColumns) {
  struct Case {
    const char* what;
    std::string text;
    std::string edited;  // the bound on line 2, column 12, "40" made "152"
  };
  const Case cases[] = {
      {"LF", "' x\nDim S(1 To 40) As Byte\nEnd\n",
       "' x\nDim S(1 To 152) As Byte\nEnd\n"},
      {"CR LF", "' x\r\nDim S(1 To 40) As Byte\r\nEnd\r\n",
       "' x\r\nDim S(1 To 152) As Byte\r\nEnd\r\n"},
      {"CR alone", "' x\rDim S(1 To 40) As Byte\rEnd\r",
       "' x\rDim S(1 To 152) As Byte\rEnd\r"},
      {"a CR inside a line of an LF text stays in it",
       "' x\r y\nDim S(1 To 40) As Byte\n",
       "' x\r y\nDim S(1 To 152) As Byte\n"},
      {"mixed line ends, the first a CR LF",
       "' x\r\nDim S(1 To 40) As Byte\nEnd\r",
       "' x\r\nDim S(1 To 152) As Byte\nEnd\r"},
      {"no line end after the last line", "' x\nDim S(1 To 40) As Byte",
       "' x\nDim S(1 To 152) As Byte"},
      {"a byte-order mark, which line 2 does not count",
       "\xEF\xBB\xBF' x\nDim S(1 To 40) As Byte\n",
       "\xEF\xBB\xBF' x\nDim S(1 To 152) As Byte\n"},
      {"a NUL later on the line", "' x\nDim S(1 To 40) As Byte \0 junk\n"s,
       "' x\nDim S(1 To 152) As Byte \0 junk\n"s},
  };
  for (const Case& c : cases) {
    // An edit holds line, column, the text expected there and its replacement. "152" is longer
    // than "40", so the rest of the line shifts and must still match.
    const EditedText edited = applyTextEdits(c.text, {{2, 12, "40", "152"}});
    // An empty problem means every edit was applied.
    EXPECT_EQ(edited.problem, "") << c.what;
    EXPECT_EQ(edited.text, c.edited) << c.what;
  }
  // On the first line a byte-order mark comes before column 1.
  const EditedText first = applyTextEdits(
      "\xEF\xBB\xBF"
      "Dim S(4)\r\n",
      {{1, 7, "4", "15"}});
  // "Dim S(4)" has "4" at column 7 counted after the three mark bytes.
  EXPECT_EQ(first.text,
            "\xEF\xBB\xBF"
            "Dim S(15)\r\n");
}

// Columns refer to the unedited text: "8" is at column 18 even though widening "4" to "40" earlier
// on the line moves it to 19. The repeated {1, 7} edit widens "4" only once.
TEST(TextEditTest, SeveralEditsApplyInAnyOrderAndTwiceCountsOnce) {
  const std::string text = "Dim A(4), B(1 To 8)\r\nConst N = 3\r\n";
  const EditedText edited = applyTextEdits(text, {{2, 11, "3", "30"},
                                                  {1, 18, "8", "80"},
                                                  {1, 7, "4", "40"},
                                                  {1, 7, "4", "40"}});
  EXPECT_EQ(edited.problem, "");
  EXPECT_EQ(edited.text, "Dim A(40), B(1 To 80)\r\nConst N = 30\r\n");
}

TEST(TextEditTest, SpansThatDoNotHoldTheirTextLeaveTheTextAlone) {
  const std::string text = "Dim S(1 To 40) As Byte\nEnd\n";
  struct Case {
    const char* what;
    std::vector<TextEdit> edits;
    const char* problem;
  };
  // A span must match its expected text byte for byte within one line, and columns start at 1. In
  // the overlap case, {1, 12, "40"} covers columns 12 and 13, so the second edit's start at 13 is
  // reported.
  const Case cases[] = {
      {"another text there",
       {{1, 12, "41", "152"}},
       "the text at line 1, column 12 is not 41"},
      {"a line the text lacks",
       {{3, 1, "40", "152"}},
       "the text at line 3, column 1 is not 40"},
      {"past the end of its line",
       {{2, 4, "\n4", "1"}},
       "the text at line 2, column 4 is not \n4"},
      {"reaching into the next line",
       {{1, 22, "e\nE", "x"}},
       "the text at line 1, column 22 is not e\nE"},
      {"column 0", {{1, 0, "D", "d"}}, "the text at line 1, column 0 is not D"},
      {"far past the text",
       {{1, 4000000000u, "x", "y"}},
       "the text at line 1, column 4000000000 is not x"},
      {"overlapping spans",
       {{1, 12, "40", "152"}, {1, 13, "0", "1"}},
       "two edits overlap at line 1, column 13"},
  };
  for (const Case& c : cases) {
    const EditedText edited = applyTextEdits(text, c.edits);
    EXPECT_EQ(edited.problem, c.problem) << c.what;
    // On any problem the text comes back unchanged, even when an earlier edit in the list was
    // valid, as in the overlap case.
    EXPECT_EQ(edited.text, text) << c.what;
  }
}

}  // namespace
}  // namespace memtally
