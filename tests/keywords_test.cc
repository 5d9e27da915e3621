/*
 * Checks isKeyword: reserved words match in any letter case, while built-in routine names, a
 * dotted name, prefixes and extensions of keywords, the empty string and a word holding a
 * non-ASCII byte do not.
 */
#include "scan/keywords.h"

#include <gtest/gtest.h>

namespace memtally {
namespace {

TEST(KeywordsTest, ReservedWordsInAnyCaseAndNothingElse) {
  for (const char* word :
       {"If", "THEN", "else", "ElseIf", "Call", "Dim", "ByRef", "Mod", "Xor",
        "UnsignedLong", "UnsignedInteger", "Nothing", "True", "Byte", "Rem",
        "ATTRIBUTE", "PersistentInteger", "persistentbyte", "GoSub"}) {
    EXPECT_TRUE(isKeyword(word)) << word;
  }
  for (const char* word : {"Delay", "CStr", "GetADC", "PutPin", "Debug.Print",
                           "Iff", "Els", "", "unsignedlongs", "D\xc3\xadm",
                           "Remark", "Persistent", "Register", "Timer"}) {
    EXPECT_FALSE(isKeyword(word)) << word;
  }
}

}  // namespace
}  // namespace memtally
