#include "scan/keywords.h"

#include <array>
#include <cstdint>
#include <iterator>

#include "base/chars.h"

namespace memtally {
namespace {

// Every reserved word, folded and in byte order, for a binary search.
constexpr std::string_view kKeywords[] = {
    "alias",
    "and",
    "as",
    "attribute",
    "base",
    "binary",
    "boolean",
    "byref",
    "byte",
    "byval",
    "call",
    "calltask",
    "case",
    "compare",
    "const",
    "declare",
    "dim",
    "do",
    "double",
    "each",
    "else",
    "elseif",
    "end",
    "enum",
    "eqv",
    "exit",
    "explicit",
    "false",
    "for",
    "friend",
    "function",
    "get",
    "global",
    "gosub",
    "goto",
    "if",
    "imp",
    "in",
    "integer",
    "is",
    "let",
    "lib",
    "like",
    "long",
    "loop",
    "me",
    "mod",
    "new",
    "next",
    "not",
    "nothing",
    "object",
    "on",
    "option",
    "optional",
    "or",
    "paramarray",
    "persistentboolean",
    "persistentbyte",
    "persistentinteger",
    "persistentlong",
    "persistentsingle",
    "preserve",
    "private",
    "property",
    "public",
    "redim",
    "rem",
    "return",
    "select",
    "set",
    "single",
    "static",
    "step",
    "string",
    "sub",
    "then",
    "to",
    "true",
    "type",
    "unsignedinteger",
    "unsignedlong",
    "until",
    "wend",
    "while",
    "with",
    "xor",
};

// The longest reserved word; no longer word is looked up.
constexpr size_t kLongest = 17;

constexpr bool isSorted() {
  for (size_t i = 1; i < std::size(kKeywords); ++i) {
    if (!(kKeywords[i - 1] < kKeywords[i])) return false;
  }
  return true;
}
static_assert(isSorted(), "kKeywords must be in byte order, without repeats");

// The reserved words by a hash of their length and their first and last
// letters, with open addressing: every name of a body is looked up, and
// one probe or two decide most (bench/run.sh).
constexpr size_t kSlots = 512;
constexpr int16_t kEmpty = -1;

constexpr size_t slotOf(size_t length, unsigned char first,
                        unsigned char last) {
  return (length * 131 + first * 31 + last * 7) % kSlots;
}

constexpr std::array<int16_t, kSlots> keywordSlots() {
  std::array<int16_t, kSlots> slots{};
  for (int16_t& slot : slots) slot = kEmpty;
  for (size_t i = 0; i < std::size(kKeywords); ++i) {
    const std::string_view word = kKeywords[i];
    size_t slot = slotOf(word.size(), static_cast<unsigned char>(word[0]),
                         static_cast<unsigned char>(word.back()));
    while (slots[slot] != kEmpty) slot = (slot + 1) % kSlots;
    slots[slot] = static_cast<int16_t>(i);
  }
  return slots;
}
static_assert(std::size(kKeywords) < kSlots / 2, "the table must stay sparse");
constexpr std::array<int16_t, kSlots> kKeywordSlots = keywordSlots();

// True when `word` is the folded reserved word `keyword`, A to Z compared
// without regard to case.
bool sameWord(std::string_view word, std::string_view keyword) {
  if (word.size() != keyword.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (foldCase(static_cast<unsigned char>(word[i])) !=
        static_cast<unsigned char>(keyword[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool isKeyword(std::string_view word) {
  if (word.empty() || word.size() > kLongest) return false;
  size_t slot =
      slotOf(word.size(), foldCase(static_cast<unsigned char>(word.front())),
             foldCase(static_cast<unsigned char>(word.back())));
  for (; kKeywordSlots[slot] != kEmpty; slot = (slot + 1) % kSlots) {
    if (sameWord(word, kKeywords[static_cast<size_t>(kKeywordSlots[slot])])) {
      return true;
    }
  }
  return false;
}

}  // namespace memtally
