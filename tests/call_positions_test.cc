/*
 * Tests CallPositions, which walks the identifiers of one source line through next() and tells for
 * each, via isCallPosition, whether it stands where a routine is called. callsOf drives that loop
 * as a caller would. The cases cover names after Call, before a parenthesis, at the start of a
 * statement, after separators, Then and Else, and inside strings and comments. The last two tests
 * inspect each LineIdentifier directly, checking the character after it and its label flag.
 */
#include "scan/call_positions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace memtally {
namespace {

using Names = std::vector<std::string>;

// The names of `line` that stand where a routine is called, in order.
Names callsOf(std::string_view line) {
  // positions keeps its place between calls; next fills identifier and returns false once the line
  // is exhausted.
  CallPositions positions(line);
  LineIdentifier identifier;
  Names names;
  while (positions.next(&identifier)) {
    if (positions.isCallPosition(identifier)) {
      names.emplace_back(identifier.name);
    }
  }
  return names;
}

TEST(CallPositionsTest, NamesAfterCallAreCalls) {
  const std::pair<const char*, Names> cases[] = {
      {"Call DoIt", {"DoIt"}},
      {"CALL Debug.Print", {"Debug.Print"}},
      {"Call Table(1)", {"Table"}},
      {"x = 1 : Call DoIt", {"DoIt"}},
  };
  for (const auto& [line, expected] : cases) {
    EXPECT_EQ(callsOf(line), expected) << line;
  }
}

// Built-in functions such as CByte count as calls, but keywords like If, Not and Case before a
// parenthesis do not.
TEST(CallPositionsTest, NamesBeforeAParenthesisAreCallsUnlessKeywords) {
  const std::pair<const char*, Names> cases[] = {
      {"x = Ext(1)", {"Ext"}},
      {"x = CByte(y) + GetADC(13)", {"CByte", "GetADC"}},
      {"If Ready() Then", {"Ready"}},
      // Keywords before a parenthesis.
      {"If (x > 1) Then", {}},
      {"x = Not (y) And (z)", {}},
      {"Select Case (x)", {}},
  };
  for (const auto& [line, expected] : cases) {
    EXPECT_EQ(callsOf(line), expected) << line;
  }
}

// A label alone, with or without a space before its colon, calls nothing, but a name after it
// starts a new statement.
TEST(CallPositionsTest, StatementsThatBeginWithANameCallIt) {
  const std::pair<const char*, Names> cases[] = {
      {"DoIt", {"DoIt"}},
      {"DoIt ' note", {"DoIt"}},
      {"PutPin 25, 1", {"PutPin"}},
      {"Debug.Print \"x\"", {"Debug.Print"}},
      // Assignments, labels and keywords begin no call.
      {"x = 5", {}},
      {"a.b = 1", {}},
      {"Retry:", {}},
      {"Retry: DoIt", {"DoIt"}},
      {"Retry :", {}},
      {"Dim y As Byte", {}},
      {"For i = 1 To 10 Step 2", {}},
      {"End If", {}},
      {"GoTo Retry", {}},
      {"Else", {}},
      // Only the first name of a statement.
      {"x = y", {}},
  };
  for (const auto& [line, expected] : cases) {
    EXPECT_EQ(callsOf(line), expected) << line;
  }
}

// After Then or Else an assignment is still not a call, and ElseIf begins none.
TEST(CallPositionsTest, StatementsBeginAfterSeparatorsThenAndElse) {
  const std::pair<const char*, Names> cases[] = {
      {"a : b", {"b"}},
      {"x = 1: DoIt : y = 2 : Other 3", {"DoIt", "Other"}},
      {"x = y: DoIt", {"DoIt"}},
      {"If x Then DoIt", {"DoIt"}},
      {"If x Then DoIt Else Other", {"DoIt", "Other"}},
      {"If x Then y = 1 Else z = 2", {}},
      {"If x Then DoIt: Other", {"DoIt", "Other"}},
      {"Case 1: DoIt", {"DoIt"}},
      {"ElseIf x Then", {}},
  };
  for (const auto& [line, expected] : cases) {
    EXPECT_EQ(callsOf(line), expected) << line;
  }
}

// A doubled quote stays inside the string, and an unterminated string hides everything after it.
TEST(CallPositionsTest, StringsAndCommentsHoldNoNames) {
  const std::pair<const char*, Names> cases[] = {
      {"x = \"Call DoIt(1)\" : Other", {"Other"}},
      {"x = \"a\"\"b\" & Ext(1)", {"Ext"}},
      {"x = 1 ' Call DoIt", {}},
      {"x = \"unterminated DoIt(", {}},
  };
  for (const auto& [line, expected] : cases) {
    EXPECT_EQ(callsOf(line), expected) << line;
  }
}

TEST(CallPositionsTest, EveryIdentifierIsReportedWithWhatFollowsIt) {
  // next() reports the character after each name, skipping spaces, so the F before " :" shows ':'
  // and the final x shows end.
  CallPositions positions("F = Other(1) + F : Retry: x");
  LineIdentifier identifier;
  std::string seen;
  while (positions.next(&identifier)) {
    seen += std::string(identifier.name) + "[" +
            (identifier.next() == '\0' ? std::string("end")
                                       : std::string(1, identifier.next())) +
            (positions.isCallPosition(identifier) ? "] call " : "] ");
  }
  EXPECT_EQ(seen, "F[=] Other[(] call F[:] Retry[:] call x[end] call ");
}

TEST(CallPositionsTest, NamesWrittenDirectlyBeforeAColonAreMarked) {
  // The leading Retry is not reported at all. Later names carry the label flag only when no space
  // stands between them and the colon, as with Foo and Baz but not Bar.
  CallPositions positions("Retry: x = Foo: Bar : Baz:");
  LineIdentifier identifier;
  std::string seen;
  while (positions.next(&identifier)) {
    seen += std::string(identifier.name) + (identifier.label ? ": " : " ");
  }
  EXPECT_EQ(seen, "x Foo: Bar Baz: ");
}

}  // namespace
}  // namespace memtally
