/*
 * Tests the declarations pass in two ways. WantedDeclarations is tested directly as a filter on
 * parsed arrays and constants, and analyzeProject is run over in-memory projects to see which
 * declarations a full analysis keeps. kept builds a project file that lists each module in order,
 * adds a map with empty sections, runs a quiet analysis, and renders the kept arrays and then the
 * kept constants as "File:line name". A large plain run checks that nothing is kept and that the
 * warning index is built only when the warnings are read.
 */
#include "scan/declarations_pass.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "analysis/pipeline.h"
#include "base/options.h"
#include "support/memory_run.h"

namespace memtally {
namespace {

using Names = std::vector<std::string>;

// A map holding only the allocation line and the three section headers, with no entries, so the
// analysis has a valid map with nothing in it.
constexpr char kMap[] =
    "RAM allocated: 0\nFORMAL PARAMETERS\nLOCAL VARIABLES\nCODE MEMORY\n";

// The first declaration of a line, whatever it declares.
DeclaredArray arrayOf(const std::string& line) {
  // at(0) throws on a line that declares nothing, so a bad test line fails loudly instead of
  // reading past the end.
  return parseArrayDeclarations(line).at(0);
}

TEST(DeclarationsPassTest, WantedDeclarationsAreTheNamedAndTheirConstants) {
  // The first list names arrays and the second names constants. Matching ignores case (STACK, n,
  // SIZE all match) but compares whole names, so NN is not N and Other is not lib.Other.
  const WantedDeclarations wanted({"Stack", "lib.Other"}, {"N", "size"});
  struct Case {
    const char* line;
    bool wanted;
  };
  const Case arrays[] = {
      {"Dim STACK(1 To 3) As Byte", true},
      {"Dim Heap(1 To 3) As Byte", false},
      // Names are compared whole: whoever asks strips a module name.
      {"Dim Other(1 To 3) As Byte", false},
      {"Dim Uses(1 To n) As Byte", true},
      {"Dim Uses(SIZE To 9) As Byte", true},
      {"Dim Uses(1 To N + 1, 2) As Byte", true},
      {"Dim Near(1 To NN) As Byte", false},
  };
  for (const Case& c : arrays) {
    EXPECT_EQ(wanted.wantsArray(arrayOf(c.line)), c.wanted) << c.line;
  }
  // A constant is wanted when it is named or when its value uses a wanted constant (Twice = N *
  // 2). An N inside a string literal does not count.
  const Case constants[] = {
      {"Const n = 4", true},         {"Public Const Size As Byte = 40", true},
      {"Const Twice = N * 2", true}, {"Const Other = 4", false},
      {"Const Text = \"N\"", false},
  };
  for (const Case& c : constants) {
    EXPECT_EQ(wanted.wantsConstant(*parseConstant(c.line)), c.wanted) << c.line;
  }
  // every() wants any declaration, whatever its name or bounds.
  EXPECT_TRUE(WantedDeclarations::every().wantsArray(arrayOf("Dim A(2)")));
  EXPECT_TRUE(
      WantedDeclarations::every().wantsConstant(*parseConstant("Const A = 1")));
}

// The declarations a classic analysis of the modules keeps: "Module.bas:
// LINE NAME" for each array, then each constant, in the order declared.
Names kept(const std::vector<std::pair<std::string, std::string>>& modules) {
  MemoryFileSystem files;
  std::string project;
  for (const auto& [file, text] : modules) {
    project += file + "\n";
    files.add(file, text);
  }
  files.add("P.bxp", project);
  files.add("P.mpp", kMap);
  QuietProgress progress;
  const std::optional<Analysis> analysis =
      analyzeProject(files, progress, testing::fixedTime,
                     {"P", std::nullopt, 0, false, std::nullopt, {}});
  Names names;
  const ProjectDeclarations& declarations = analysis->declarations;
  // Arrays come first and constants after, each turned into a file name through its module index
  // into analysis->modules.
  for (const ArrayDeclaration& array : declarations.arrays()) {
    names.push_back(analysis->modules[array.module].file + ":" +
                    std::to_string(array.place.line) + " " + array.name);
  }
  for (const ConstantDeclaration& constant : declarations.constants()) {
    names.push_back(analysis->modules[constant.module].file + ":" +
                    std::to_string(constant.place.line) + " " + constant.name);
  }
  return names;
}

// Only a CallTask whose stack argument is a name makes anything be kept. Then every array of that
// name in any scope is kept, plus the constants in its bounds and every array that uses those
// constants. For example, Lib.Q uses Size, so both Size constants and R, L, P and Q are kept,
// while Spare and S are not.
TEST(DeclarationsPassTest, ClassicModeKeepsOnlyWhatTheStackChecksRead) {
  const std::string lib =
      "Public Const Size = 8\nPublic P(1 To Size) As Byte\n"
      "Public Q(Size) As Byte\nDim Spare(1 To 99) As Byte\n";
  struct Case {
    const char* name;
    std::string main;
    Names kept;
  };
  const Case cases[] = {
      {"no task start",
       "Const N = 4\nDim S(1 To N) As Byte\nSub Main()\nEnd Sub\n",
       {}},
      {"a start whose stack argument is no name",
       "Dim S(1 To 4) As Byte\nSub Main()\n  CallTask \"T\", 5\nEnd Sub\n"
       "Sub T()\nEnd Sub\n",
       {}},
      {"the arrays of its name in every scope, the literal bounds alone",
       "Option Base 1\nDim S(4) As Byte\nDim R(4) As Byte\nSub Main()\n"
       "  Dim s(1 To 2) As Byte\n  CallTask \"T\", S\nEnd Sub\n"
       "Sub T()\nEnd Sub\n",
       {"Main.bas:2 S", "Main.bas:5 s"}},
      {"the constants of the bounds, and every declaration that uses them",
       "Dim R(1 To Size) As Byte\nSub Main()\n  CallTask \"T\", Lib.Q\n"
       "End Sub\nSub T()\n  Const Size = 2\n  Dim L(Size) As Byte\nEnd Sub\n",
       {"Main.bas:1 R", "Main.bas:7 L", "Lib.bas:2 P", "Lib.bas:3 Q",
        "Main.bas:6 Size", "Lib.bas:1 Size"}},
  };
  for (const Case& c : cases) {
    // Main.bas is listed first in the project, which is why its declarations come before Lib.bas's
    // in each group.
    EXPECT_EQ(kept({{"Main.bas", c.main}, {"Lib.bas", lib}}), c.kept) << c.name;
  }
}

// A plain run on a module of many declarations and a map naming many
// routines no module defines keeps no declaration and no index of the
// warnings, however many there are.
TEST(DeclarationsPassTest, APlainAnalysisKeepsNoDeclarationAndNoIndex) {
  std::string module = "Sub Main()\nEnd Sub\n";
  std::string map = "RAM allocated: 0\nFORMAL PARAMETERS\n";
  // Each pass adds one array, one public constant and one map entry for a routine of Ghost, a
  // module no file defines, giving 2000 of each.
  for (int i = 0; i < 2000; ++i) {
    const std::string n = std::to_string(i);
    module += "Dim a" + n + "(1 To 10) As Byte\nPublic Const c" + n + " = 1\n";
    map += n + " 2 Ghost.R" + n + ".x\n";
  }
  map += "LOCAL VARIABLES\nCODE MEMORY\n";
  MemoryFileSystem files;
  files.add("P.bxp", "A.bas\n");
  files.add("A.bas", module);
  files.add("P.mpp", map);
  QuietProgress progress;
  const std::optional<Analysis> analysis =
      analyzeProject(files, progress, testing::fixedTime,
                     {"P", std::nullopt, OPT_UNUSED, false, std::nullopt, {}});
  ASSERT_TRUE(analysis.has_value());
  EXPECT_TRUE(analysis->declarations.arrays().empty());
  EXPECT_TRUE(analysis->declarations.constants().empty());
  // The index is built lazily: size() builds it, with one warning for each Ghost routine.
  EXPECT_FALSE(analysis->warnings.indexed());
  // Reading the warnings makes the index, with each routine's warning once.
  EXPECT_EQ(analysis->warnings.size(), 2000u);
  EXPECT_TRUE(analysis->warnings.indexed());
}

}  // namespace
}  // namespace memtally
