#include "scan/call_positions.h"

#include "base/chars.h"
#include "scan/keywords.h"
#include "scan/lexer.h"

namespace memtally {

namespace {

// True when `token` is `word` (folded, four letters) in any case; most
// identifiers differ in length or first letter and cost two comparisons.
bool isFourLetterWord(std::string_view token, std::string_view word) {
  return token.size() == 4 &&
         foldCase(static_cast<unsigned char>(token[0])) == word[0] &&
         equalsNoCase(token, word);
}

}  // namespace

char LineIdentifier::next() const {
  const std::string_view rest = skipSpace(after);
  return rest.empty() ? '\0' : rest[0];
}

bool CallPositions::next(LineIdentifier* identifier) {
  for (;;) {
    rest_ = skipSpace(rest_);
    int length = 0;
    const TokenKind kind = nextToken(rest_, &length);
    if (length == 0 || kind == TOKEN_COMMENT) return false;
    const std::string_view token = rest_.substr(0, static_cast<size_t>(length));
    rest_.remove_prefix(static_cast<size_t>(length));
    if (kind == TOKEN_IDENTIFIER) {
      readIdentifier(token, identifier);
      return true;
    }
    if (kind == TOKEN_LABEL && readLabel(token, identifier)) return true;
    if (kind != TOKEN_LABEL) {
      // Of the other tokens only ':', which separates statements, matters.
      statementStart_ = token.size() == 1 && token[0] == ':';
      lineStart_ = false;
      afterCall_ = false;
    }
  }
}

bool CallPositions::isCallPosition(const LineIdentifier& identifier) const {
  const std::string_view name = identifier.name;
  if (identifier.afterCall) return !isKeyword(name);
  const char next = identifier.next();
  if (next == '(') return !isKeyword(name);
  // `x = 1` assigns; `Retry:` and `Retry :` label the line.
  if (!identifier.statementStart || next == '=' ||
      (next == ':' && identifier.lineStart)) {
    return false;
  }
  return !isKeyword(name);
}

void CallPositions::place(LineIdentifier* identifier) const {
  identifier->afterCall = afterCall_;
  identifier->statementStart = statementStart_;
  identifier->lineStart = lineStart_;
}

void CallPositions::readIdentifier(std::string_view token,
                                   LineIdentifier* identifier) {
  identifier->name = token;
  identifier->after = rest_;
  identifier->label = false;
  place(identifier);
  afterCall_ = isFourLetterWord(token, "call");
  statementStart_ =
      isFourLetterWord(token, "then") || isFourLetterWord(token, "else");
  lineStart_ = false;
}

bool CallPositions::readLabel(std::string_view token,
                              LineIdentifier* identifier) {
  // Only the first word of a line is a label; elsewhere the name is
  // followed by a statement separator.
  const bool label = lineStart_;
  if (!label) {
    identifier->name = token.substr(0, token.size() - 1);
    // The ':' stands right before the text not read yet.
    identifier->after =
        std::string_view(token.data() + token.size() - 1, rest_.size() + 1);
    identifier->label = true;
    place(identifier);
  }
  statementStart_ = true;
  lineStart_ = false;
  afterCall_ = false;
  return !label;
}

}  // namespace memtally
