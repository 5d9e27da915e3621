/*
 * Checks nextToken, which reads the token at the start of a text view, chooses its kind from the
 * first character and stores its length, and also checks identifierLength. The table fixes each
 * kind's rules and shows that a NUL byte ends the text wherever it sits. tokenize then walks whole
 * texts as a scanner does, so the expected lists show that consecutive tokens cover the text with
 * no gap or overlap. A default-constructed view and a null length pointer are both accepted.
 */
#include "scan/lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace memtally {
namespace {

using namespace std::string_view_literals;

// One expectation for a single nextToken call on text: the kind it returns and the length it
// stores.
struct TokenCase {
  std::string_view text;
  TokenKind kind;
  int length;
};

TEST(LexerTest, NextTokenClassifiesAndMeasuresByFirstCharacter) {
  // The length tells the two uses of TOKEN_END apart: 0 means the text is over, at an empty view
  // or a NUL, and 1 means a single character that starts no token, such as a blank, which a caller
  // steps over.
  const TokenCase cases[] = {
      // The end of the text, also a NUL inside the view.
      {""sv, TOKEN_END, 0},
      {"\0abc"sv, TOKEN_END, 0},
      // String literals: doubled quotes stay inside, an open one runs to the
      // end of the text, a NUL ends the text.
      {"\"ab\" + 1"sv, TOKEN_STRING, 4},
      {"\"a\"\"b\""sv, TOKEN_STRING, 6},
      {"\"\"\"\""sv, TOKEN_STRING, 4},
      {"\"\""sv, TOKEN_STRING, 2},
      {"\"abc"sv, TOKEN_STRING, 4},
      {"\""sv, TOKEN_STRING, 1},
      {"\"ab\"\""sv, TOKEN_STRING, 5},
      {"\"ab\0cd\""sv, TOKEN_STRING, 3},
      {"\"a'b\" 'c"sv, TOKEN_STRING, 5},
      // Ampersand: &H numbers with one optional trailing '&', else operator.
      {"&H1F "sv, TOKEN_NUMBER, 4},
      {"&h1f&"sv, TOKEN_NUMBER, 5},
      {"&H1F&&"sv, TOKEN_NUMBER, 5},
      {"&HaBcDeF09x"sv, TOKEN_NUMBER, 10},
      {"&HG"sv, TOKEN_OPERATOR, 1},
      {"&H"sv, TOKEN_OPERATOR, 1},
      {"&"sv, TOKEN_OPERATOR, 1},
      {"&x"sv, TOKEN_OPERATOR, 1},
      {"&O17"sv, TOKEN_OPERATOR, 1},
      {"&H\0"
       "1"sv,
       TOKEN_OPERATOR, 1},
      {"&H1\0&"sv, TOKEN_NUMBER, 3},
      // Apostrophe: the rest of the text, up to a NUL.
      {"' note \"x\" Foo(1)"sv, TOKEN_COMMENT, 17},
      {"'"sv, TOKEN_COMMENT, 1},
      {"'ab\0cd"sv, TOKEN_COMMENT, 3},
      // One-character operators.
      {"("sv, TOKEN_OPERATOR, 1},
      {")"sv, TOKEN_OPERATOR, 1},
      {"*"sv, TOKEN_OPERATOR, 1},
      {"+"sv, TOKEN_OPERATOR, 1},
      {",x"sv, TOKEN_OPERATOR, 1},
      {"-1"sv, TOKEN_OPERATOR, 1},
      {"/"sv, TOKEN_OPERATOR, 1},
      {";"sv, TOKEN_OPERATOR, 1},
      {"=="sv, TOKEN_OPERATOR, 1},
      {"=>"sv, TOKEN_OPERATOR, 1},
      {"^"sv, TOKEN_OPERATOR, 1},
      {"\\2"sv, TOKEN_OPERATOR, 1},
      // Comparisons of two characters.
      {"<>"sv, TOKEN_OPERATOR, 2},
      {"<="sv, TOKEN_OPERATOR, 2},
      {">="sv, TOKEN_OPERATOR, 2},
      {"><"sv, TOKEN_OPERATOR, 2},
      {"<<"sv, TOKEN_OPERATOR, 1},
      {">>"sv, TOKEN_OPERATOR, 1},
      {"< >"sv, TOKEN_OPERATOR, 1},
      {"<"sv, TOKEN_OPERATOR, 1},
      {">"sv, TOKEN_OPERATOR, 1},
      {"<\0="sv, TOKEN_OPERATOR, 1},
      // Letters: identifiers with dots and underscores, labels.
      {"x"sv, TOKEN_IDENTIFIER, 1},
      {"Module1.Compute("sv, TOKEN_IDENTIFIER, 15},
      {"a_b.c_9 = 1"sv, TOKEN_IDENTIFIER, 7},
      {"Foo."sv, TOKEN_IDENTIFIER, 4},
      {"Loop1:"sv, TOKEN_LABEL, 6},
      {"Loop1: x"sv, TOKEN_LABEL, 6},
      {"Loop1 :"sv, TOKEN_IDENTIFIER, 5},
      {"a\x80z"sv, TOKEN_IDENTIFIER, 1},
      {"ab\0cd"sv, TOKEN_IDENTIFIER, 2},
      {"ab\0:"sv, TOKEN_IDENTIFIER, 2},
      // Digits: numbers take digits and E . ! # - whatever they mean.
      {"7"sv, TOKEN_NUMBER, 1},
      {"12.5E-3"sv, TOKEN_NUMBER, 7},
      {"1e5"sv, TOKEN_NUMBER, 1},
      {"10-y"sv, TOKEN_NUMBER, 3},
      {"3!#.E--)"sv, TOKEN_NUMBER, 7},
      {"1000.0)"sv, TOKEN_NUMBER, 6},
      {"12\0"
       "34"sv,
       TOKEN_NUMBER, 2},
      // Everything else is one character of no token.
      {" x"sv, TOKEN_END, 1},
      {"\t"sv, TOKEN_END, 1},
      {"\n"sv, TOKEN_END, 1},
      {"\r"sv, TOKEN_END, 1},
      {"\x01"sv, TOKEN_END, 1},
      {"\x7f"sv, TOKEN_END, 1},
      {"!"sv, TOKEN_END, 1},
      {"#"sv, TOKEN_END, 1},
      {"$"sv, TOKEN_END, 1},
      {"%"sv, TOKEN_END, 1},
      {".5"sv, TOKEN_END, 1},
      {":"sv, TOKEN_END, 1},
      {"?"sv, TOKEN_END, 1},
      {"["sv, TOKEN_END, 1},
      {"]"sv, TOKEN_END, 1},
      {"_x"sv, TOKEN_END, 1},
      {"{"sv, TOKEN_END, 1},
      {"}"sv, TOKEN_END, 1},
      {"~"sv, TOKEN_END, 1},
      {"@"sv, TOKEN_END, 1},
      {"`"sv, TOKEN_END, 1},
      {"|"sv, TOKEN_END, 1},
      {"\x80"sv, TOKEN_END, 1},
      {"\xe9t\xe9"sv, TOKEN_END, 1},
      {"\xff"sv, TOKEN_END, 1},
  };
  for (const TokenCase& c : cases) {
    // -1 is never a valid length, so a call that leaves the length unset fails the second check.
    int length = -1;
    EXPECT_EQ(nextToken(c.text, &length), c.kind)
        << "text: \"" << std::string(c.text) << "\"";
    EXPECT_EQ(length, c.length) << "text: \"" << std::string(c.text) << "\"";
  }
}

// Splits text into tokens the way the module scanner walks a line.
std::vector<std::pair<TokenKind, std::string>> tokenize(std::string_view text) {
  std::vector<std::pair<TokenKind, std::string>> tokens;
  for (;;) {
    int length = 0;
    const TokenKind kind = nextToken(text, &length);
    // Only a zero length stops the loop: a one-character TOKEN_END such as a blank is kept as a
    // token, so the list covers every byte up to the text's end or its first NUL.
    if (length == 0) break;
    tokens.emplace_back(kind, std::string(text.substr(0, length)));
    // Stepping by exactly the reported length is what lets the expected lists show tokens with no
    // gap and no overlap.
    text.remove_prefix(static_cast<size_t>(length));
  }
  return tokens;
}

TEST(LexerTest, TokensFollowEachOtherWithoutGapsOrOverlap) {
  using Tokens = std::vector<std::pair<TokenKind, std::string>>;
  // 'HG' is no hex number, so '&' stands alone and the letters after it lex as an identifier.
  EXPECT_EQ(tokenize("&HG"),
            (Tokens{{TOKEN_OPERATOR, "&"}, {TOKEN_IDENTIFIER, "HG"}}));
  EXPECT_EQ(tokenize("_x"),
            (Tokens{{TOKEN_END, "_"}, {TOKEN_IDENTIFIER, "x"}}));
  // A lowercase e doesn't continue a number, unlike E, so '1e5' splits; a '-' does continue one,
  // so '10-' is a single number.
  EXPECT_EQ(tokenize("1e5"),
            (Tokens{{TOKEN_NUMBER, "1"}, {TOKEN_IDENTIFIER, "e5"}}));
  EXPECT_EQ(tokenize("10-y"),
            (Tokens{{TOKEN_NUMBER, "10-"}, {TOKEN_IDENTIFIER, "y"}}));
  // Only <>, <=, >= and >< pair up, so '=>' is two one-character operators.
  EXPECT_EQ(tokenize("=>"),
            (Tokens{{TOKEN_OPERATOR, "="}, {TOKEN_OPERATOR, ">"}}));
  // The doubled quote stays inside one string token, and the blank before the comment comes back
  // as its own TOKEN_END.
  EXPECT_EQ(tokenize("x=Foo(\"a\"\"b\") 'Bar"),
            (Tokens{{TOKEN_IDENTIFIER, "x"},
                    {TOKEN_OPERATOR, "="},
                    {TOKEN_IDENTIFIER, "Foo"},
                    {TOKEN_OPERATOR, "("},
                    {TOKEN_STRING, "\"a\"\"b\""},
                    {TOKEN_OPERATOR, ")"},
                    {TOKEN_END, " "},
                    {TOKEN_COMMENT, "'Bar"}}));
  // A NUL ends the text: nothing after it is ever covered.
  EXPECT_EQ(tokenize("a \"b\0c\"d"sv), (Tokens{{TOKEN_IDENTIFIER, "a"},
                                               {TOKEN_END, " "},
                                               {TOKEN_STRING, "\"b"}}));
}

// A default string_view has a null data pointer; nextToken treats it as empty text, and with a
// null length pointer the kind is still returned.
TEST(LexerTest, NextTokenAcceptsNullTextAndNullLength) {
  int length = -1;
  EXPECT_EQ(nextToken(std::string_view(), &length), TOKEN_END);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(nextToken("Foo", nullptr), TOKEN_IDENTIFIER);
  EXPECT_EQ(nextToken(std::string_view(), nullptr), TOKEN_END);
}

// An identifier must begin with an ASCII letter; letters, digits, '_' and '.' continue it, and any
// other byte, a non-ASCII one or a NUL included, ends it. 'E-3' gives 1 because the number rule
// for E and '-' doesn't apply here.
TEST(LexerTest, IdentifierLengthStopsAtTheFirstOtherCharacter) {
  const std::pair<std::string_view, int> cases[] = {
      {std::string_view(), 0},
      {""sv, 0},
      {"_a"sv, 0},
      {"9a"sv, 0},
      {".a"sv, 0},
      {" a"sv, 0},
      {"\xc4x"sv, 0},
      {"a"sv, 1},
      {"Serial.Put(1)"sv, 10},
      {"x_1.y2_ z"sv, 7},
      {"Ending = 1"sv, 6},
      {"a\x80"sv, 1},
      {"abc\0def"sv, 3},
      {"E-3"sv, 1},
  };
  for (const auto& [text, length] : cases) {
    EXPECT_EQ(identifierLength(text), length)
        << "text: \"" << std::string(text) << "\"";
  }
}

}  // namespace
}  // namespace memtally
