/*
 * Checks ModuleLines, which reads a module's physical lines and hands out logical ones, each
 * marked as module-level text, a routine definition, routine body or routine end. Continued lines
 * are joined, whole-line comments and blank lines are passed over, overlong physical lines are
 * cut, and placeOf maps a piece of a logical line back to its physical line and column. Also
 * covered are the optional ReadingNotes observer, the fatal error for an overlong continued line,
 * and parseDefinition on its own.
 */
#include "scan/module_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fatal.h"
#include "routines/routine_table.h"

namespace memtally {
namespace {

using Lines = std::vector<std::string>;

std::string kindName(LineKind kind) {
  switch (kind) {
    case LineKind::kModuleLevel:
      return "module";
    case LineKind::kDefinition:
      return "define";
    case LineKind::kBody:
      return "body";
    case LineKind::kEnd:
      return "end";
  }
  // Reached only for a value outside the four listed kinds.
  return "?";
}

// Every logical line of `text` as "kind: text", a definition's name after
// its text in brackets.
Lines read(const std::string& text) {
  LineReader source(text);
  ModuleLines lines(source, "M.bas");
  Lines read;
  LogicalLine line;
  while (lines.next(&line)) {
    std::string shown = kindName(line.kind) + ": " + std::string(line.text);
    if (line.kind == LineKind::kDefinition) {
      shown += " [" + std::string(line.definition.name) + "]";
    }
    read.push_back(shown);
  }
  return read;
}

// Only the end line matching the open routine's kind closes it, so End Function and Sub Nested()
// inside a Sub stay body text. End words match whatever their case and spacing, and a trailing
// comment stays in the end line's text; lines outside routines are module-level.
TEST(ModuleLinesTest, RoutinesBeginAtDefinitionsAndEndAtTheirEndLines) {
  EXPECT_EQ(read("Option Explicit\n"
                 "Dim x As Byte\n"
                 "Public Sub A(ByVal n As Byte)\n"
                 "  End If\n"
                 "  End Function\n"  // a Sub's body goes on
                 "  Sub Nested()\n"  // body text
                 "End Sub\n"
                 "x = 1\n"
                 "Private Function F() As Byte\n"
                 "  End Sub\n"
                 "end   FUNCTION ' done\n"
                 "Sub B\n"),
            (Lines{"module: Option Explicit", "module: Dim x As Byte",
                   "define: Public Sub A(ByVal n As Byte) [A]", "body: End If",
                   "body: End Function", "body: Sub Nested()", "end: End Sub",
                   "module: x = 1", "define: Private Function F() As Byte [F]",
                   "body: End Sub", "end: end   FUNCTION ' done",
                   "define: Sub B [B]"}));
}

// Inside a body, a line whose first word is End is cut after its second word; "Ending Sub" stays
// whole because its first word is not End.
TEST(ModuleLinesTest, EndLineThatEndsNothingStopsAfterItsSecondWord) {
  EXPECT_EQ(read("Sub A()\n"
                 "  End Foo(2) Bar\n"
                 "  End\tIf Foo(1)\n"
                 "  End\n"
                 "  Ending Sub\n"
                 "End Sub\n"),
            (Lines{"define: Sub A() [A]", "body: End Foo(2)", "body: End\tIf",
                   "body: End", "body: Ending Sub", "end: End Sub"}));
}

// Only whole-line comments vanish; the comment after x = 1 stays in the body text.
TEST(ModuleLinesTest, BlankAndCommentLinesArePassedOver) {
  EXPECT_EQ(read("\n  \t\n' note\n   ' indented note\nSub A()\n\n  ' x\n"
                 "  x = 1 ' y\nEnd Sub\n"),
            (Lines{"define: Sub A() [A]", "body: x = 1 ' y", "end: End Sub"}));
}

TEST(ModuleLinesTest, ContinuedLinesAreJoinedAndKeepTheirPlaces) {
  const std::string text =
      "Sub A()\n"
      "  Call Sum(1, _\n"
      "      Part(2), _\n"
      "  Last)\n"
      "End Sub\n";
  LineReader source(text);
  ModuleLines lines(source, "M.bas");
  LogicalLine line;
  ASSERT_TRUE(lines.next(&line));
  ASSERT_TRUE(lines.next(&line));
  // Each '_' becomes a blank; the line ends stay in the text.
  EXPECT_EQ(line.text, "Call Sum(1,  \n      Part(2),  \n  Last)");
  const struct {
    const char* word;
    Place place;
  } words[] = {
      {"Call", {2, 3}},
      {"Sum", {2, 8}},
      {"Part", {3, 7}},
      {"Last", {4, 3}},
  };
  for (const auto& [word, place] : words) {
    const Place found = lines.placeOf(line.text.substr(line.text.find(word)));
    EXPECT_EQ(found.line, place.line) << word;
    EXPECT_EQ(found.column, place.column) << word;
  }
  ASSERT_TRUE(lines.next(&line));
  EXPECT_EQ(line.kind, LineKind::kEnd);
  EXPECT_FALSE(lines.next(&line));
}

TEST(ModuleLinesTest, PhysicalLineLongerThanTheBufferIsCut) {
  // 600 characters: the first 511 are one logical line, the other 89, on
  // the same physical line from column 512, the next.
  const std::string line =
      std::string(507, 'x') + " Bet" + "a Gamma " + std::string(81, 'z');
  LineReader source("Sub A()\n" + line + "\nEnd Sub\n");
  ModuleLines lines(source, "M.bas");
  LogicalLine read;
  ASSERT_TRUE(lines.next(&read));
  ASSERT_TRUE(lines.next(&read));
  EXPECT_EQ(read.text.size(), 511u);
  ASSERT_TRUE(lines.next(&read));
  EXPECT_EQ(read.kind, LineKind::kBody);
  EXPECT_EQ(read.text.substr(0, 7), "a Gamma");
  const Place gamma = lines.placeOf(read.text.substr(2));
  EXPECT_EQ(gamma.line, 2u);
  EXPECT_EQ(gamma.column, 514u);
  ASSERT_TRUE(lines.next(&read));
  EXPECT_EQ(read.kind, LineKind::kEnd);
}

// Reads all of `text` and returns the fatal message, empty when none.
std::string fatalMessage(const std::string& text) {
  LineReader source(text);
  ModuleLines lines(source, "Io/Serial.bas");
  LogicalLine line;
  try {
    while (lines.next(&line)) {
    }
  } catch (const FatalError& error) {
    // The module reader's fatal errors are expected on the output stream.
    EXPECT_EQ(error.stream(), Stream::kOut);
    return error.message();
  }
  return std::string();
}

TEST(ModuleLinesTest, ContinuedLineThatFillsTheBufferIsFatal) {
  // Counted: a line, a blank one, a continued line of two pieces, then the
  // overlong one, whose pieces join to 302 + 209 = 511 characters.
  const std::string head = "Sub A()\n\nx = _\n1\n";
  const std::string first = std::string(300, 'x') + "_\n";
  EXPECT_EQ(fatalMessage(head + first + std::string(207, 'y') + "_\nz\n"),
            "Line exceeded maximum length at line 5 of module "
            "\"Io/Serial.bas\"\n");
  EXPECT_EQ(fatalMessage(head + first + std::string(206, 'y') + "_\nz\n"), "");
}

// Hears the reading notes, and the line number each came with.
class RecordedNotes : public ReadingNotes {
 public:
  void lineRead(const LineReader& source) override {
    heard.push_back("read " + std::to_string(source.lineNumber()));
  }
  void endedByNul(const LineReader& source) override {
    heard.push_back("nul " + std::to_string(source.lineNumber()));
  }
  // Each note in arrival order, as "read N" or "nul N".
  std::vector<std::string> heard;
};

TEST(ModuleLinesTest, NotesHearEveryReadAndAnEndByNul) {
  RecordedNotes notes;
  LineReader source(std::string("Sub A()\nx _\n= 1\n") + '\0' +
                    "End Sub\nSub B()\n");
  ModuleLines lines(source, "M.bas", notes);
  LogicalLine line;
  Lines read;
  while (lines.next(&line)) read.emplace_back(line.text);
  EXPECT_EQ(read, (Lines{"Sub A()", "x  \n= 1"}));
  EXPECT_EQ(notes.heard, (std::vector<std::string>{"read 1", "read 2", "read 3",
                                                   "read 4", "nul 4"}));
  // The module ended inside A's body.
  EXPECT_TRUE(lines.insideRoutine());
  // Sub A had no end line, and 0 is the kind a plain Sub gets, as in the definitions test below.
  EXPECT_EQ(lines.routineKind(), 0u);
}

TEST(ModuleLinesTest, DefinitionsGiveNameKindAndParameters) {
  struct Case {
    const char* line;
    const char* name;  // null: no definition
    uint32_t kind;
    const char* rest;
  };
  // Public and Sub add no kind bits, while Private and Function add theirs. A tab separates words
  // but a vertical tab does not. A name may contain a dot but may not begin with a digit, the
  // keyword must be a whole word, and rest is everything after the name.
  const Case cases[] = {
      {"Sub A", "A", 0, ""},
      {"Public Sub Io.Open(x)", "Io.Open", 0, "(x)"},
      {"Private Function F(ByRef b() As Byte) As Byte", "F",
       ROUTINE_PRIVATE | ROUTINE_FUNCTION, "(ByRef b() As Byte) As Byte"},
      {"private\tfunction\tG ' x", "G", ROUTINE_PRIVATE | ROUTINE_FUNCTION,
       " ' x"},
      {"Sub\vX", nullptr, 0, ""},
      {"Public Sub", nullptr, 0, ""},
      {"Sub 9X", nullptr, 0, ""},
      {"Subroutine X", nullptr, 0, ""},
      {"End Sub", nullptr, 0, ""},
  };
  for (const Case& c : cases) {
    const std::optional<RoutineDefinition> definition = parseDefinition(c.line);
    ASSERT_EQ(definition.has_value(), c.name != nullptr) << c.line;
    if (!definition) continue;
    EXPECT_EQ(definition->name, c.name) << c.line;
    EXPECT_EQ(definition->kind, c.kind) << c.line;
    EXPECT_EQ(definition->rest, c.rest) << c.line;
  }
}

}  // namespace
}  // namespace memtally
