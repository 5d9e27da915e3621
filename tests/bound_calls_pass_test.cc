// Bound mode's calls pass accounts for every name of a body: each kind of
// name in each position, by rule.
#include "scan/bound_calls_pass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/progress.h"
#include "scan/project_reader.h"
#include "support/run_tool.h"

namespace memtally {
namespace {

using Names = std::vector<std::string>;

// What bound mode's passes make of a project of two modules: the routine
// S of lib/Probe.bas, whose body is given, and B.bas.
struct Scanned {
  Names calls;     // the external routines S calls
  Names unknown;   // the names S uses that are neither declared nor calls
  Names projects;  // the routines of the project S calls
};

Scanned scan(const std::string& body) {
  MemoryFileSystem files;
  files.add("lib/Probe.bas",
            "Dim ma(1 To 3) As Byte\nPrivate Own As Byte\n"
            "Public Shared As Byte\nConst K = 1\n"
            "Sub S(ByVal p As Byte, ByRef buf() As Byte)\n  Dim v As Byte\n  " +
                body +
                "\nEnd Sub\n"
                "Sub Elsewhere()\n  Dim OnlyThere As Byte\nEnd Sub\n");
  files.add("B.bas",
            "Public Pub As Byte\nPrivate Priv As Byte\nDim ModDim(3) As Byte\n"
            "Public Const PubK = 3\nPublic Arr(1 To 4) As Byte\n"
            "Public Sub Known()\nEnd Sub\n");
  RoutineTable table;
  WarningLog warnings;
  CallSites sites;
  ProjectDeclarations declarations;
  std::vector<TaskStart> starts;
  ExternalCalls externals;
  QuietProgress progress;
  LineReader project("lib/Probe.bas\nB.bas\n");
  readBoundProjectFile(table, files, progress, project, 0,
                       {warnings, "P.bxp", sites, declarations, starts},
                       externals);
  Scanned scanned;
  for (const ExternalCall& call : externals.calls()) {
    const ExternalRoutine& outside = externals.routines()[call.routine];
    (outside.inCallPosition ? scanned.calls : scanned.unknown)
        .push_back(outside.name);
  }
  const RoutineEntry* s = lookupOrAddRoutine(table, "lib/Probe", "S", false);
  if (s != nullptr && s->calls != nullptr) {
    for (const RoutineEntry* callee : s->calls->items) {
      scanned.projects.emplace_back(callee->fullName);
    }
  }
  return scanned;
}

struct Case {
  const char* body;
  Names calls;
  Names unknown;
};

void expectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const Scanned scanned = scan(c.body);
    EXPECT_EQ(scanned.calls, c.calls) << c.body;
    EXPECT_EQ(scanned.unknown, c.unknown) << c.body;
  }
}

TEST(BoundCallsPassTest, DeclaredNamesAreNoCallsWhereverDeclared) {
  expectCases({
      // Parameters, scalars and arrays alike; local Dim, Static and Const,
      // before and after their use.
      {"v = p + buf(1)\n  buf(2) = p", {}, {}},
      {"w = 2\n  Dim w As Byte", {}, {}},
      {"Static Hist(1 To 4) As Byte\n  Hist(1) = 2", {}, {}},
      {"Hist(1) = 2\n  Static Hist(1 To 4) As Byte", {}, {}},
      {"v = L\n  Const L = 2", {}, {}},
      // The module's own Dim, Private, Public and Const names.
      {"v = ma(1) + Own + Shared + K\n  ma(2) = 1", {}, {}},
      // Another module's Public names, plainly or qualified by the last
      // component of its name; this module's own, qualified.
      {"v = Pub + PubK + Arr(2)", {}, {}},
      {"v = B.Pub + B.Arr(1)\n  B.Arr(2) = 5", {}, {}},
      {"v = Probe.ma(3) + Probe.Own\n  Probe.ma(3) = 1", {}, {}},
      // A member of a declared name.
      {"Dim pt As Point\n  pt.X = 1\n  v = pt.Y", {}, {}},
      // Another module's Private and Dim names, and another routine's
      // locals, are not seen here.
      {"v = Priv + ModDim(1)", {"ModDim"}, {"Priv"}},
      {"v = B.Priv + OnlyThere", {}, {"B.Priv", "OnlyThere"}},
  });
}

TEST(BoundCallsPassTest, KeywordsTypesLabelsAndLiteralsNameNothing) {
  expectCases({
      {"Dim c As New PersistentByte, s As String * 4\n"
       "  If v > 1 And Not v Then Exit Sub Else v = True",
       {},
       {}},
      {"For v = 1 To 10 Step 2\n  Next v\n  Do While v < 3: Loop", {}, {}},
      {"GoTo Done\n  v = 1\nDone:\n  GoSub Done", {}, {}},
      // A label is a name of its routine wherever it is used: Resume is no
      // word of the language, Again no unknown name.
      {"Resume Again\nAgain :\n  v = 1", {"Resume"}, {}},
      {"Retry :\n  If v Then GoTo Retry Else Beep", {"Beep"}, {}},
      {"v = 1.5e3 + 2E-3 + 1.e2 + bx0000_1111 + &B101 + &H1F", {}, {}},
      {"v = bx12 + bxOutputHigh", {}, {"bx12", "bxOutputHigh"}},
  });
}

TEST(BoundCallsPassTest, RemAttributeAndOptionLinesHoldNoNames) {
  expectCases({
      {"Rem old: Call PutPin(5, 1)", {}, {}},
      {"REM PutPin 5, 1", {}, {}},
      {"v = 1: Rem Call PutPin(5, 1)", {}, {}},
      {"If v Then Rem PutPin 5", {}, {}},
      {"Attribute VB_Name = \"X\"\n  Option Explicit", {}, {}},
      // A name that only begins with Rem is a name.
      {"Remark 1\n  v = Remains", {"Remark"}, {"Remains"}},
  });
}

TEST(BoundCallsPassTest, UndeclaredNamesAreCallsWhereCallsStandElseUnknown) {
  expectCases({
      {"v = Timer + Rnd", {}, {"Timer", "Rnd"}},
      {"Call Beep\n  Beep 2\n  v = Beep", {"Beep"}, {}},
      {"v = Beep\n  Call Beep", {"Beep"}, {}},
      {"Register.PortB = bx0001\n  v = Register.PinB",
       {},
       {"Register.PortB", "Register.PinB"}},
      {"Debug.Print v, Missing", {"Debug.Print"}, {"Missing"}},
      {"x = GetADC(13) : y = x", {"GetADC"}, {"x", "y"}},
  });
}

TEST(BoundCallsPassTest, LocalNamesHideRoutinesOfTheProject) {
  EXPECT_EQ(scan("Known\n  v = Known").projects, Names{"B.Known"});
  const Scanned shadowed = scan("Dim Known As Byte\n  Known = 1");
  EXPECT_EQ(shadowed.projects, Names{});
  EXPECT_EQ(shadowed.calls, Names{});
  EXPECT_EQ(shadowed.unknown, Names{});
}

// The real-code rule: in the bundled example, every name a BasicX
// programmer reads as a variable or constant is declared; its one Static
// and its Private arrays are no calls.
TEST(BoundCallsPassTest, TheExampleNamesNothingUnknown) {
  const auto run = testing::runTool(
      {"--bound", "--json", "Blink"},
      std::filesystem::path(MEMTALLY_SOURCE_DIR) / "examples" / "Blink");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("\"unknownNames\": [],\n"), std::string::npos)
      << run.out.substr(run.out.find("\"unknownNames\""), 200);
  for (const char* declared : {"\"Last\"", "\"Count\"", "\"OutQueue\"",
                               "\"WatchStack\"", "\"LedPin\""}) {
    EXPECT_EQ(run.out.find("\"name\": " + std::string(declared)),
              std::string::npos)
        << declared;
  }
}

}  // namespace
}  // namespace memtally
