/*
 * Checks the readers of declared names and the table recording where each name is declared.
 * Declaration lines go through parseDeclarationNames, which also says whether the line declares
 * anything and whether it is public, and parameter lists through parseParameterNames; both append
 * bare names to a vector. DeclaredNames gathers names per routine and per module, is frozen, and
 * then answers lookups of names and module paths in any letter case.
 */
#include "scan/declared_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace memtally {
namespace {

using Names = std::vector<std::string>;

Names declared(std::string_view line, bool* isPublic = nullptr) {
  std::vector<std::string_view> names;
  bool scoped = false;
  if (!parseDeclarationNames(line, names, &scoped)) return {"<none>"};
  // The public flag is copied out only for accepted lines.
  if (isPublic != nullptr) *isPublic = scoped;
  return Names(names.begin(), names.end());
}

Names parameters(std::string_view rest) {
  std::vector<std::string_view> names;
  parseParameterNames(rest, names);
  return Names(names.begin(), names.end());
}

TEST(DeclaredNamesTest, DeclarationLinesNameEveryItem) {
  // Only names come back: bounds, types, New, initial values, strings and comments are skipped,
  // and a colon ends the declaration.
  const std::pair<const char*, Names> cases[] = {
      {"Dim a As Byte", {"a"}},
      {"Dim a(1 To 5) As Byte, b As Integer, c(3, Max(1, 2)) As Long",
       {"a", "b", "c"}},
      {"Static Hist(1 To 4) As Byte", {"Hist"}},
      {"Const K As Byte = 3, L = (1, 2)", {"K", "L"}},
      {"Private Const K = \"a, b\"", {"K"}},
      {"Public Dim x", {"x"}},
      {"Private WatchStack(1 To 40) As Byte ' note, y", {"WatchStack"}},
      {"Public Counter As New PersistentInteger", {"Counter"}},
      {"Dim s As String * 10, t", {"s", "t"}},
      {"Global Shared As Byte", {"Shared"}},
      {"Dim x As Byte: y = 2", {"x"}},
      {"Dim x: y = 2", {"x"}},
      // What is no declaration of a variable.
      {"Public Sub Main()", {"<none>"}},
      {"Private Function F() As Byte", {"<none>"}},
      {"Public Type Point", {"<none>"}},
      {"Dimension = 3", {"<none>"}},
      {"x = 1", {"<none>"}},
      // Text that reads badly gives what it can.
      {"Dim", {}},
      {"Dim (3), ,", {}},
      {"Dim a(1 To", {"a"}},
  };
  for (const auto& [line, expected] : cases) {
    EXPECT_EQ(declared(line), expected) << line;
  }
}

TEST(DeclaredNamesTest, PublicAndGlobalDeclarePublicNames) {
  for (const auto& [line, expected] : {std::pair{"Public x As Byte", true},
                                       {"Global x", true},
                                       {"Public Const x = 1", true},
                                       {"Private x", false},
                                       {"Dim x", false},
                                       {"Static x", false}}) {
    // Starting from the opposite value makes the case fail if declared never writes the flag.
    bool isPublic = !expected;
    declared(line, &isPublic);
    EXPECT_EQ(isPublic, expected) << line;
  }
}

TEST(DeclaredNamesTest, ParameterListsNameEveryParameter) {
  // Names come from the parenthesized list, skipping ByRef, ByVal, Optional, ParamArray, bounds
  // and defaults; text after the list is ignored.
  const std::pair<const char*, Names> cases[] = {
      {"(ByRef Buf() As Byte, ByVal n As Byte, Grid(1 To 2) As Integer) As "
       "Byte ' Note()",
       {"Buf", "n", "Grid"}},
      {"(Optional k As Byte = 2, ParamArray rest() As Byte)", {"k", "rest"}},
      {"()", {}},
      {"", {}},
      {" As Byte", {}},
      // Lists cut short give what they hold.
      {"(", {}},
      {"(x(", {"x"}},
      {"(ByRef y() As Byte", {"y"}},
  };
  for (const auto& [rest, expected] : cases) {
    EXPECT_EQ(parameters(rest), expected) << rest;
  }
}

TEST(DeclaredNamesTest, ScopesSayWhereANameIsDeclaredInAnyCase) {
  RoutineEntry a;
  RoutineEntry b;
  DeclaredNames names;
  names.addLocal(b, "Count");
  names.addLocal(a, "count");
  names.addLocal(a, "COUNT");
  names.addModuleLevel("lib/Serial", "Queue", false);
  names.addModuleLevel("Main", "Led", true);
  names.addModuleLevel("LIB/serial", "Led", false);
  names.freeze();
  // Three additions of Count in two routines become one entry holding two routines, since names
  // match in any case.
  const NameScopes* count = names.find("COUNT");
  ASSERT_NE(count, nullptr);
  EXPECT_TRUE(count->inRoutine(&a));
  EXPECT_TRUE(count->inRoutine(&b));
  EXPECT_EQ(count->routines.size(), 2u);
  EXPECT_FALSE(count->isPublic());
  // Module paths also match in any case, and an unknown path gives kNoModule.
  const uint32_t serial = names.moduleId("Lib/Serial");
  const uint32_t main = names.moduleId("main");
  ASSERT_NE(serial, DeclaredNames::kNoModule);
  EXPECT_EQ(names.moduleId("Other"), DeclaredNames::kNoModule);
  const NameScopes* led = names.find("led");
  ASSERT_NE(led, nullptr);
  EXPECT_TRUE(led->inModule(serial));
  EXPECT_TRUE(led->inModule(main));
  // Led is public only in the module where it was added as public.
  EXPECT_TRUE(led->publicInModule(main));
  EXPECT_FALSE(led->publicInModule(serial));
  EXPECT_FALSE(led->inRoutine(&a));
  EXPECT_FALSE(names.find("queue")->isPublic());
  EXPECT_EQ(names.find("Nowhere"), nullptr);
}

}  // namespace
}  // namespace memtally
