/*
 * Reads the names that a declaration line or a parameter list introduces, tokenizing with
 * peekToken and after, and records for each folded name the routines and modules that declare it.
 * The parsers return views into the line. DeclaredNames copies each folded key into its names_
 * arena, so map keys do not depend on the scanned lines. addLocal and addModuleLevel only skip a
 * repeat of the last entry, so a scope list can hold duplicates out of order until freeze sorts it
 * and removes them. inRoutine, inModule and publicInModule use binary_search, so they need freeze
 * to have run after the last add.
 */
#include "scan/declared_names.h"

#include <algorithm>
#include <functional>

#include "base/chars.h"
#include "scan/keywords.h"
#include "scan/lexer.h"

namespace memtally {
namespace {

bool isWord(const Token& token, std::string_view word) {
  return token.kind == TOKEN_IDENTIFIER && equalsNoCase(token.text, word);
}

// True at the end of a statement: the end of the line, a comment, a ':'
// between statements, or a name written directly before one.
bool endsStatement(const Token& token) {
  // Empty token text marks the end of the line.
  return token.text.empty() || token.kind == TOKEN_COMMENT ||
         token.kind == TOKEN_LABEL || token.text == ":";
}

// True for the words after Public or Private that declare no variable.
bool declaresNoVariable(const Token& token) {
  // After Public or Private, these words begin a routine, type or event, not a variable list.
  static constexpr std::string_view kWords[] = {
      "Sub", "Function", "Declare", "Type", "Enum", "Property", "Event"};
  for (const std::string_view word : kWords) {
    if (isWord(token, word)) return true;
  }
  return false;
}

bool isDeclarationWord(const Token& token) {
  return isWord(token, "Dim") || isWord(token, "Static") ||
         isWord(token, "Const");
}

// Moves `rest` past the keywords that begin a declaration; false when it
// does not begin with them.
bool skipDeclarationWords(std::string_view& rest, bool* isPublic) {
  Token token = peekToken(rest);
  const bool scoped = isWord(token, "Public") || isWord(token, "Private") ||
                      isWord(token, "Global");
  if (scoped) {
    *isPublic = !isWord(token, "Private");
    rest = after(rest, token);
    token = peekToken(rest);
    if (declaresNoVariable(token)) return false;
    // After a scope word an optional Dim, Static or Const is skipped, so `Public X` alone also
    // declares X.
    if (isDeclarationWord(token)) rest = after(rest, token);
    return true;
  }
  if (!isDeclarationWord(token)) return false;
  rest = after(rest, token);
  return true;
}

// Moves `rest` to the next comma outside parentheses; false at the end of
// the statement.
bool skipToComma(std::string_view& rest) {
  // Depth keeps commas inside bound lists such as `A(1, 2)` from splitting names, and a stray ')'
  // cannot make it negative.
  size_t depth = 0;
  for (;;) {
    const Token token = peekToken(rest);
    if (endsStatement(token)) return false;
    rest = after(rest, token);
    if (token.text == "(") ++depth;
    if (token.text == ")" && depth > 0) --depth;
    if (depth == 0 && token.text == ",") return true;
  }
}

// The name a token gives: an identifier, or one written before ':'.
std::string_view nameOf(const Token& token) {
  if (token.kind == TOKEN_LABEL)
    return token.text.substr(0, token.text.size() - 1);
  return token.kind == TOKEN_IDENTIFIER ? token.text : std::string_view();
}

}  // namespace

bool parseDeclarationNames(std::string_view line,
                           std::vector<std::string_view>& names,
                           bool* isPublic) {
  names.clear();
  *isPublic = false;
  std::string_view rest = line;
  if (!skipDeclarationWords(rest, isPublic)) return false;
  for (;;) {
    const Token token = peekToken(rest);
    const std::string_view name = nameOf(token);
    // Tokens that give no name, or give a keyword, add nothing; reading still moves on to the next
    // comma.
    if (!name.empty() && !isKeyword(name)) names.push_back(name);
    // A name written before ':' ends the statement, so reading stops after it is taken.
    if (token.kind == TOKEN_LABEL) return true;
    if (!skipToComma(rest)) return true;
  }
}

void parseParameterNames(std::string_view rest,
                         std::vector<std::string_view>& names) {
  names.clear();
  rest = skipSpace(rest);
  // Only a list that begins with '(' after white space is read; otherwise `names` stays empty.
  if (rest.empty() || rest[0] != '(') return;
  rest.remove_prefix(1);
  bool expectName = true;  // at the start of a parameter
  // Depth starts at 1 for the '(' already removed and the loop ends at its matching ')'; names
  // inside nested parentheses are not taken.
  for (int depth = 1; depth > 0;) {
    const Token token = peekToken(rest);
    if (token.text.empty() || token.kind == TOKEN_COMMENT) return;
    rest = after(rest, token);
    if (token.text == "(") {
      ++depth;
    } else if (token.text == ")") {
      --depth;
    } else if (depth == 1 && token.text == ",") {
      expectName = true;
    } else if (depth == 1 && expectName) {
      // ByVal, ByRef, Optional and ParamArray come before the name.
      const std::string_view name = nameOf(token);
      // Keywords such as ByVal leave expectName set, so the next identifier is the name; after the
      // name, the text up to the comma is ignored.
      if (name.empty() || isKeyword(name)) continue;
      names.push_back(name);
      expectName = false;
    }
  }
}

bool NameScopes::inRoutine(const RoutineEntry* routine) const {
  // binary_search needs `routines` sorted by the same ordering, which freeze ensures.
  return std::binary_search(routines.begin(), routines.end(), routine,
                            std::less<const RoutineEntry*>());
}

bool NameScopes::inModule(uint32_t module) const {
  return std::binary_search(modules.begin(), modules.end(), module);
}

bool NameScopes::publicInModule(uint32_t module) const {
  return std::binary_search(publicIn.begin(), publicIn.end(), module);
}

DeclaredNames::DeclaredNames()
    : scopes_(0, NameHash{}), modules_(0, scopes_.hash_function()) {}

std::string_view DeclaredNames::keep(std::string_view folded) {
  // The folded bytes are copied into names_ with alignment 1 and no terminating NUL; the returned
  // view lasts as long as names_.
  char* const kept = static_cast<char*>(
      std::pmr::polymorphic_allocator<>(&names_).allocate_bytes(folded.size(),
                                                                1));
  return std::string_view(kept, folded.copy(kept, folded.size()));
}

NameScopes& DeclaredNames::scopesOf(std::string_view name) {
  folded_.clear();
  appendFolded(folded_, name);
  // Looking up first means keep copies a name only the first time it is seen; the key is that
  // copy, because folded_ is overwritten on the next call.
  const auto found = scopes_.find(folded_);
  if (found != scopes_.end()) return found->second;
  return scopes_.emplace(keep(folded_), NameScopes{}).first->second;
}

void DeclaredNames::addLocal(const RoutineEntry& routine,
                             std::string_view name) {
  NameScopes& scopes = scopesOf(name);
  // A routine's names are met together.
  if (scopes.routines.empty() || scopes.routines.back() != &routine) {
    scopes.routines.push_back(&routine);
  }
}

void DeclaredNames::addModuleLevel(std::string_view module,
                                   std::string_view name, bool isPublic) {
  folded_.clear();
  appendFolded(folded_, module);
  auto found = modules_.find(folded_);
  if (found == modules_.end()) {
    // Module ids follow first sight: the first module seen gets 0, the next 1.
    const uint32_t id = static_cast<uint32_t>(modules_.size());
    found = modules_.emplace(keep(folded_), id).first;
  }
  const uint32_t id = found->second;
  NameScopes& scopes = scopesOf(name);
  if (scopes.modules.empty() || scopes.modules.back() != id) {
    scopes.modules.push_back(id);
  }
  // A public declaration also adds the module to publicIn, so publicIn lists only modules that are
  // also in `modules`.
  if (isPublic && (scopes.publicIn.empty() || scopes.publicIn.back() != id)) {
    scopes.publicIn.push_back(id);
  }
}

void DeclaredNames::freeze() {
  const auto sortUnique = [](auto& items, auto less) {
    std::sort(items.begin(), items.end(), less);
    // std::unique removes only adjacent equal items, so it must come after the sort.
    items.erase(std::unique(items.begin(), items.end()), items.end());
  };
  for (auto& [name, scopes] : scopes_) {
    sortUnique(scopes.routines, std::less<const RoutineEntry*>());
    sortUnique(scopes.modules, std::less<uint32_t>());
    sortUnique(scopes.publicIn, std::less<uint32_t>());
  }
}

uint32_t DeclaredNames::moduleId(std::string_view module) const {
  folded_.clear();
  appendFolded(folded_, module);
  const auto found = modules_.find(folded_);
  // An unknown module gives kNoModule.
  return found == modules_.end() ? kNoModule : found->second;
}

const NameScopes* DeclaredNames::find(std::string_view name) const {
  // An empty table is answered before any folding is done.
  if (scopes_.empty()) return nullptr;
  folded_.clear();
  appendFolded(folded_, name);
  const auto found = scopes_.find(folded_);
  return found == scopes_.end() ? nullptr : &found->second;
}

}  // namespace memtally
