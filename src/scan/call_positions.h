// The identifiers of routine bodies, and where a routine is called: a name
// is called where it follows the keyword Call, where '(' follows it and it
// is no keyword, and where it begins a statement that is no assignment and
// no label: `Debug.Print "x"`, `PutPin 25, 1`, `DoIt`. An array indexed
// with '(' stands where a call would; the calls passes tell it by the
// names the modules declare.
#ifndef MEMTALLY_SCAN_CALL_POSITIONS_H_
#define MEMTALLY_SCAN_CALL_POSITIONS_H_

#include <string_view>

namespace memtally {

// One identifier of a body line, and where it stands in its statement.
struct LineIdentifier {
  std::string_view name;
  std::string_view after;  // the text of the line after it
  // Directly followed by ':', as a label is written; classic mode counts no
  // such name as a call.
  bool label = false;
  bool afterCall = false;       // it follows the keyword Call
  bool statementStart = false;  // it begins a statement
  bool lineStart = false;       // it begins the line

  // The first character after it that is no white space; NUL at the end of
  // the line.
  char next() const;
};

// Reads the identifiers of one logical body line (leading white space
// skipped) in order, skipping strings, comments and a label that begins
// the line, and decides which of them stand where a routine is called. A
// statement begins the line, and follows a ':' and the keywords Then and
// Else. Both calls passes read body lines with it.
class CallPositions {
 public:
  explicit CallPositions(std::string_view line) : rest_(line) {}

  // Stores the next identifier in *identifier; false at the end of the line.
  bool next(LineIdentifier* identifier);

  // Whether `identifier`, read by this, stands where a routine is called.
  bool isCallPosition(const LineIdentifier& identifier) const;

 private:
  // Fills *identifier with the identifier `token`, which was just read.
  void readIdentifier(std::string_view token, LineIdentifier* identifier);

  // Reads a name directly followed by ':', which was just read: a label at
  // the start of the line, which is skipped (false), else an identifier
  // that ends its statement (true).
  bool readLabel(std::string_view token, LineIdentifier* identifier);

  // Records in *identifier where the name read stands.
  void place(LineIdentifier* identifier) const;

  std::string_view rest_;       // the text not read yet
  bool lineStart_ = true;       // nothing read yet
  bool statementStart_ = true;  // the next token begins a statement
  bool afterCall_ = false;      // the last token was the keyword Call
};

}  // namespace memtally

#endif  // MEMTALLY_SCAN_CALL_POSITIONS_H_
