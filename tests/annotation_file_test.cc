/*
 * Checks how readAnnotations turns an annotation text into an AnnotationFile holding annotations
 * and errors, each carrying its line and column. readText flattens one file into a single list of
 * strings, so each case is checked with one comparison; expectRead runs a table of such cases. The
 * tests cover good lines and their columns, text that cannot be read whole, the first fault of
 * each line, the grammar of names and numbers, the length limit of a line, line order, and the
 * compiler-style error format.
 */
#include "analysis/annotation_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace memtally {
namespace {

using Descriptions = std::vector<std::string>;

// Every malformed-name error shares this text and differs only in the echoed name, so the cases
// below build it from the name alone.
std::string malformed(const std::string& name) {
  return "malformed name \"" + name +
         "\"; a name is a letter, then letters, digits, _ and ., such as "
         "Serial.Parse, and a module may be named with its folders, as in "
         "lib/Serial.Parse";
}

// An annotation as "LINE:COLUMN kind Name@COLUMN value" or, for calls,
// "LINE:COLUMN calls Caller@COLUMN Callee@COLUMN...".
std::string describe(const Annotation& annotation) {
  // Columns count from 1, in bytes, so in "stack Delay 12" the keyword is at 1 and the name at 7,
  // just after "stack ".
  std::string text = std::to_string(annotation.line) + ":" +
                     std::to_string(annotation.column) + " " +
                     std::string(annotationKindName(annotation.kind)) + " " +
                     annotation.name.text + "@" +
                     std::to_string(annotation.name.column);
  // A stack, recursion or value annotation carries a number, and a value annotation carries 0. A
  // calls annotation carries its callee list instead of a number.
  if (annotation.kind != AnnotationKind::kCalls) {
    return text + " " + std::to_string(annotation.value);
  }
  for (const AnnotatedName& callee : annotation.callees) {
    text += " " + callee.text + "@" + std::to_string(callee.column);
  }
  return text;
}

// The annotations and the errors of a text, each as one line of description;
// errors as "LINE:COLUMN: TEXT".
Descriptions readText(const std::string& text) {
  LineReader reader(text);
  const AnnotationFile file = readAnnotations(reader);
  Descriptions out;
  for (const Annotation& annotation : file.annotations) {
    out.push_back(describe(annotation));
  }
  // Errors are appended after all annotations, so an expected list names annotations first even
  // when the error sits on an earlier line, as in "2:1 stack B@7 2" before "1:10: ...".
  for (const AnnotationError& error : file.errors) {
    out.push_back(std::to_string(error.line) + ":" +
                  std::to_string(error.column) + ": " + error.text);
  }
  return out;
}

struct TextCase {
  std::string text;
  Descriptions expected;
};

void expectRead(const std::vector<TextCase>& cases) {
  for (const TextCase& c : cases) {
    // The input text is streamed with each failure, so the failing case of a table can be
    // identified.
    EXPECT_EQ(readText(c.text), c.expected) << c.text;
  }
}

TEST(AnnotationFileTest, GoodLinesGiveAnnotationsWithTheirColumns) {
  // A tab counts as one column: in "\tstack\t\tDelay" the keyword starts at 2, the two tabs fill 7
  // and 8, and Delay starts at 9. A value line gives one annotation per name: bxOutputHigh at 7 is
  // 12 bytes long, so Register starts at 7 + 12 + 1 = 20.
  expectRead({
      {"stack Delay 12\n", {"1:1 stack Delay@7 12"}},
      {"stack Serial.Parse 80", {"1:1 stack Serial.Parse@7 80"}},
      {"recursion Serial.SendNumber 10\n",
       {"1:1 recursion Serial.SendNumber@11 10"}},
      {"calls Main.Dispatch Menu.Show Menu.Edit\n",
       {"1:1 calls Main.Dispatch@7 Menu.Show@21 Menu.Edit@31"}},
      {"calls A B", {"1:1 calls A@7 B@9"}},
      // A value line gives one annotation a name.
      {"value bxOutputHigh Register\n",
       {"1:1 value bxOutputHigh@7 0", "1:1 value Register@20 0"}},
      // A module named as the project file lists it, folders included.
      {"recursion lib/Serial.Send 3\ncalls ..\\io\\Port.Run lib/Serial.Send\n",
       {"1:1 recursion lib/Serial.Send@11 3",
        "2:1 calls ..\\io\\Port.Run@7 lib/Serial.Send@22"}},
      // Keywords in any case; names kept as written.
      {"STACK delay 1\nReCursion x_1.y2 2\nCalls a B\n",
       {"1:1 stack delay@7 1", "2:1 recursion x_1.y2@11 2",
        "3:1 calls a@7 B@9"}},
      // Comments, with or without a blank before them, and blank lines.
      {"' a comment\n\n   \nstack Delay 12 ' twelve\nstack Beep 3'x\n",
       {"4:1 stack Delay@7 12", "5:1 stack Beep@7 3"}},
      {"calls A B' C D\n", {"1:1 calls A@7 B@9"}},
      // Tabs and runs of blanks between fields, and before the keyword.
      {"\tstack\t\tDelay  12\t\n", {"1:2 stack Delay@9 12"}},
      // CR LF and CR-only line ends leave no CR in a field.
      {"stack A 1\r\nstack B 2\r\n", {"1:1 stack A@7 1", "2:1 stack B@7 2"}},
      {"stack A 1\rcalls B C\r", {"1:1 stack A@7 1", "2:1 calls B@7 C@9"}},
      {"stack A 1\nstack B 2\r\r\n", {"1:1 stack A@7 1", "2:1 stack B@7 2"}},
      // A byte-order mark is not counted in the columns.
      {"\xEF\xBB\xBFstack A 1\n", {"1:1 stack A@7 1"}},
  });
}

// The file is read whole or refused: a NUL in a line, a byte 0x1A that ends
// the text early and UTF-16 text are each an error at their place, so no
// annotation byte is lost in silence.
TEST(AnnotationFileTest, TextNotReadWholeIsAnErrorAtItsPlace) {
  const std::string nul =
      "a NUL byte in the line; the line is not read, "
      "remove the byte";
  const std::string end =
      "byte 0x1A ends the text here; the rest of the "
      "file is not read, remove the byte";
  // The explicit lengths given to std::string keep the embedded NULs, which a literal used alone
  // would cut at the first NUL. A line holding a NUL is dropped with an error at the NUL's column
  // (10 in "calls A B\0"), but later lines are still read. A 0x1A stops reading at its own column
  // unless only white space follows it.
  expectRead({
      {std::string("calls A B\0 C\nstack B 2\n", 23),
       {"2:1 stack B@7 2", "1:10: " + nul}},
      {std::string("\0stack A 1\nstack B 2\n", 21),
       {"2:1 stack B@7 2", "1:1: " + nul}},
      {"stack A 1\nstack B 2\x1a\ncalls C D\n",
       {"1:1 stack A@7 1", "2:1 stack B@7 2", "2:10: " + end}},
      {"stack A 1\n\x1astack B 2\n", {"1:1 stack A@7 1", "2:1: " + end}},
      // A 0x1A followed by nothing but white space ends the file as usual.
      {"stack A 1\n\x1a\n", {"1:1 stack A@7 1"}},
      {std::string("\xff\xfes\0t\0a\0c\0k\0", 12),
       {"1:1: the file looks like UTF-16 text, which is not read; save it as "
        "ANSI or UTF-8"}},
  });
}

TEST(AnnotationFileTest, EachFaultIsReportedAtItsFieldOrAfterTheLine) {
  // A missing field is reported one column past the last field. In "  stack" the keyword fills
  // columns 3 to 7, so the error is at 8. In "stack Delay   ' twelve" the name ends at 11, so the
  // error is at 12, and the comment is not taken for the byte count.
  expectRead({
      {"stak Delay 12\n",
       {"1:1: unknown keyword \"stak\"; an annotation begins with stack, "
        "recursion, calls or value, and a comment begins with '"}},
      {"# sizes\n",
       {"1:1: unknown keyword \"#\"; an annotation begins with stack, "
        "recursion, calls or value, and a comment begins with '"}},
      {"value\n", {"1:6: value needs a name"}},
      {"  stack\n", {"1:8: stack needs a routine name"}},
      {"stack Delay   ' twelve\n",
       {"1:12: stack needs a byte count after the name"}},
      {"recursion R\r\n", {"1:12: recursion needs a depth after the name"}},
      {"calls\n", {"1:6: calls needs a routine name"}},
      {"calls Main.Dispatch \n",
       {"1:20: calls needs a callee after the caller"}},
      {"stack Delay 12 x\n",
       {"1:16: extra field \"x\"; stack takes a name and a byte count (a "
        "comment begins with ')"}},
      {"recursion R 2 3\n",
       {"1:15: extra field \"3\"; recursion takes a name and a depth (a "
        "comment begins with ')"}},
      {"stack Delay 12 // twelve\n",
       {"1:16: extra field \"//\"; stack takes a name and a byte count (a "
        "comment begins with ')"}},
      {"stack Delay 0\n",
       {"1:13: a byte count of 0 is refused: every call takes some stack; "
        "write 1 for a routine that takes next to none"}},
      {"recursion R -1\n",
       {"1:13: the depth \"-1\" is not a decimal number from 1 to "
        "4294967295"}},
      {"stack 1Delay 12\n", {"1:7: " + malformed("1Delay")}},
      {"calls A B C. D\n", {"1:11: " + malformed("C.")}},
      {"value A 1B\n", {"1:9: " + malformed("1B")}},
      // Only the first fault of a line is reported.
      {"stack 1x 0 extra\n", {"1:7: " + malformed("1x")}},
      // Columns count from a byte-order mark's end.
      {"\xEF\xBB\xBFstack A x\n",
       {"1:9: the byte count \"x\" is not a decimal number from 1 to "
        "4294967295"}},
  });
}

TEST(AnnotationFileTest, NamesAreLettersDigitsUnderscoresAndSingleDots) {
  struct NameCase {
    std::string name;
    bool good;
  };
  // Adjacent literals such as "li\x01" "b/M.R" keep the hex escape from also taking the hex digit
  // b. Non-ASCII bytes are refused in the Module.Routine part but accepted in a folder part.
  const std::vector<NameCase> cases = {
      {"a", true},
      {"Serial.Parse", true},
      {"A.b.C", true},
      {"x_1", true},
      {"Debug.Print", true},
      {"a_", true},
      {"_a", false},
      {"1a", false},
      {".a", false},
      {"a.", false},
      {"a..b", false},
      {"a-b", false},
      {"a\"b", false},
      {"\xC3\xA9t\xC3\xA9", false},
      {"\xC3\xA9", false},
      {"a\x7F", false},
      // Folders before Module.Routine, as the project file lists them.
      {"lib/Serial.Send", true},
      {"../my-lib\\x/M.R", true},
      {"lib/Serial", false},
      {"li\x01"
       "b/M.R",
       false},
      {"l\xC3\xAD"
       "b/M.R",
       true},
      {"lib/.R", false},
      {"lib/Serial.", false},
      {"lib/1M.R", false},
  };
  for (const NameCase& c : cases) {
    // Each name is tried as a stack name, as a callee and as a value name. A good name gives
    // exactly one annotation and no error; a bad one gives one error and no annotation.
    for (const std::string& line :
         {"stack " + c.name + " 1", "calls A " + c.name, "value " + c.name}) {
      LineReader reader(line);
      const AnnotationFile file = readAnnotations(reader);
      EXPECT_EQ(file.annotations.size(), c.good ? 1u : 0u) << line;
      EXPECT_EQ(file.errors.size(), c.good ? 0u : 1u) << line;
    }
  }
}

TEST(AnnotationFileTest, NumbersAreDecimalsFrom1To4294967295) {
  struct NumberCase {
    std::string field;
    uint32_t value;  // 0: an error
  };
  // Leading zeros are accepted. 2^64 + 10 is listed so that a value that wrapped in 64-bit
  // arithmetic is refused rather than read as 10.
  const std::vector<NumberCase> cases = {
      {"1", 1},
      {"4294967295", 4294967295u},
      {"0004294967295", 4294967295u},
      {"007", 7},
      {"0", 0},
      {"000", 0},
      {"4294967296", 0},
      {"42949672950", 0},
      {"18446744073709551626", 0},  // 2^64 + 10 wraps to 10 in 64 bits
      {"99999999999999999999999999999", 0},
      {"+1", 0},
      {"&H10", 0},
      {"0x10", 0},
      {"1.5", 0},
      {"12a", 0},
      {"1E3", 0},
  };
  for (const NumberCase& c : cases) {
    LineReader reader("recursion R " + c.field + "\n");
    const AnnotationFile file = readAnnotations(reader);
    // No accepted number is 0, so a value of 0 marks the cases that must fail. Each failure lies
    // at column 13, where the field starts after "recursion R ".
    if (c.value == 0) {
      ASSERT_EQ(file.errors.size(), 1u) << c.field;
      EXPECT_EQ(file.errors[0].column, 13u) << c.field;
      EXPECT_TRUE(file.annotations.empty()) << c.field;
    } else {
      ASSERT_EQ(file.annotations.size(), 1u) << c.field;
      EXPECT_EQ(file.annotations[0].value, c.value) << c.field;
    }
  }
}

TEST(AnnotationFileTest, ZeroIsRefusedWithWhatToWriteInstead) {
  // "000" gets the zero message rather than a range error, and each zero message names its field's
  // kind and suggests 1 in its place.
  expectRead({{"recursion R 0\n",
               {"1:13: a depth of 0 is refused: a recursion that runs is at "
                "least 1 deep; write 1"}},
              {"stack S 000\n",
               {"1:9: a byte count of 0 is refused: every call takes some "
                "stack; write 1 for a routine that takes next to none"}}});
  // The error is at column 9 because "stack S " is 8 bytes. An out-of-range field is echoed as
  // written.
  expectRead({{"stack S 4294967296\n",
               {"1:9: the byte count 4294967296 is not a decimal number from "
                "1 to 4294967295"}}});
}

TEST(AnnotationFileTest, LongLineIsReportedOnceAndItsRestIsNotRead) {
  // Nine bytes plus 502 blanks make exactly kMaxAnnotationLine, which is 511 bytes, and such a
  // line is still read. One byte more gives a single error at column 512, the first byte past the
  // limit, and the rest of the physical line is skipped. So "stack B 2" buried inside veryLong is
  // not read, and the line end bytes and a byte-order mark do not count toward the length.
  const std::string longest = "stack A 1" + std::string(502, ' ');
  ASSERT_EQ(longest.size(), kMaxAnnotationLine);
  const std::string tooLong = "stack A 1" + std::string(503, ' ');
  // The pieces after the cut look like annotations but are not read.
  const std::string veryLong = "'" + std::string(kMaxAnnotationLine - 1, 'x') +
                               "stack B 2" + std::string(1000, ' ') +
                               "stak C 3";
  const std::string message = "line longer than 511 characters; it is not read";
  expectRead({
      {longest + "\nstack B 2\n", {"1:1 stack A@7 1", "2:1 stack B@7 2"}},
      {longest, {"1:1 stack A@7 1"}},
      {longest + "\r\nstack B 2\r\n", {"1:1 stack A@7 1", "2:1 stack B@7 2"}},
      {tooLong + "\nstack B 2\n", {"2:1 stack B@7 2", "1:512: " + message}},
      {tooLong, {"1:512: " + message}},
      {"\n" + veryLong + "\nstack B 2\n",
       {"3:1 stack B@7 2", "2:512: " + message}},
      {"\xEF\xBB\xBF" + tooLong + "\n", {"1:512: " + message}},
      // A NUL does not shorten the physical line.
      {std::string("stack A 1\0", 10) + std::string(600, 'x') + "\n",
       {"1:512: " + message}},
  });
}

TEST(AnnotationFileTest, ErrorsAndAnnotationsKeepLineOrderOneErrorALine) {
  LineReader reader(
      "stack A 1\nbad\nstack B 0 x\n\ncalls C D\nrecursion\nvalue E F 1\n");
  const AnnotationFile file = readAnnotations(reader);
  ASSERT_EQ(file.annotations.size(), 2u);
  EXPECT_EQ(file.annotations[0].line, 1u);
  EXPECT_EQ(file.annotations[1].line, 5u);
  ASSERT_EQ(file.errors.size(), 4u);
  EXPECT_EQ(file.errors[0].line, 2u);
  EXPECT_EQ(file.errors[1].line, 3u);
  EXPECT_EQ(file.errors[2].line, 6u);
  EXPECT_EQ(file.errors[3].line, 7u);
  for (const Annotation& annotation : file.annotations) {
    EXPECT_FALSE(annotation.used);
  }
}

TEST(AnnotationFileTest, ErrorIsFormattedAsCompilersDo) {
  // The error format is "FILE:LINE:COLUMN: error: TEXT", ending in a newline.
  EXPECT_EQ(formatAnnotationError("Blink.mta", {3, 7, "text"}),
            "Blink.mta:3:7: error: text\n");
}

}  // namespace
}  // namespace memtally
