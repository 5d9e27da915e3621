// Identifiers and tokens of BasicX source text, for the readers of module
// sources; the white space and number primitives they read with are
// base/text.h's, which this header brings along.
//
// Every function works on a view of the caller's text without copying or
// allocating. A NUL byte inside a view counts as the end of the text, and no
// result ever reaches past that end. A null view (no text at all) gives an
// empty result.
#ifndef MEMTALLY_SCAN_LEXER_H_
#define MEMTALLY_SCAN_LEXER_H_

#include <string_view>

#include "base/text.h"

namespace memtally {

// What nextToken found at the start of a text.
enum TokenKind {
  TOKEN_END = 0,         // the end of the text, or one character of no token
  TOKEN_COMMENT = 1,     // an apostrophe and the rest of the text
  TOKEN_OPERATOR = 2,    // punctuation, or a two-character comparison
  TOKEN_IDENTIFIER = 3,  // a letter, then letters, digits, '_' and '.'
  TOKEN_NUMBER = 4,      // a decimal number, or &H with hexadecimal digits
  TOKEN_STRING = 5,      // a double-quoted literal, perhaps unterminated
  TOKEN_LABEL = 6,       // an identifier directly followed by ':'
};

// Returns the length of the identifier at the start of text, 0 when text does
// not begin with a letter.
int identifierLength(std::string_view text);

// Classifies the token at the start of text and stores the number of
// characters it covers in *length when length is not null (0 only at the
// end of the text).
TokenKind nextToken(std::string_view text, int* length);

// One token of a line, as a view into it.
struct Token {
  TokenKind kind;
  std::string_view text;
};

// The token after any white space at the start of `rest`; empty text at the
// end of the line.
inline Token peekToken(std::string_view rest) {
  rest = skipSpace(rest);
  int length = 0;
  const TokenKind kind = nextToken(rest, &length);
  return {kind, rest.substr(0, static_cast<size_t>(length))};
}

// The part of `rest` after `token`, which peekToken found in it.
inline std::string_view after(std::string_view rest, const Token& token) {
  return rest.substr(static_cast<size_t>(token.text.data() - rest.data()) +
                     token.text.size());
}

// Calls `use` with every identifier of `text` in order, passing over the
// other tokens and the white space between them.
template <typename Use>
void forEachIdentifier(std::string_view text, const Use& use) {
  for (;;) {
    text = skipSpace(text);
    int length = 0;
    const TokenKind kind = nextToken(text, &length);
    if (length <= 0) return;
    const std::string_view token = text.substr(0, static_cast<size_t>(length));
    if (kind == TOKEN_IDENTIFIER) use(token);
    text.remove_prefix(token.size());
  }
}

}  // namespace memtally

#endif  // MEMTALLY_SCAN_LEXER_H_
