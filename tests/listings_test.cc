/*
 * Checks the report listings printed from a RoutineTable: the detailed analysis, with each
 * computed routine's parameter, local, callee and total bytes and its callees, then a stack block
 * for tasks; the unused-routines listing; the callers listing; and the three comparisons that
 * order them. The fixture builds tables by hand with lookupOrAddRoutine and addCall, computes
 * requirements the way a run does, tasks first and main last, and captures each listing from a
 * StringConsole. Once printed, the unused listing's full-name order is kept and used by the next
 * callers listing, as in the report.
 */
#include "report/listings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/bound.h"
#include "analysis/requirement.h"

namespace memtally {
namespace {

// Printed before the rows, and alone for an empty table.
const char kDetailedHeading[] =
    "\n"
    "                       Detailed Analysis\n"
    "             (N.B. invocation overhead is 9 bytes)\n"
    "Sub/Function                        Params Locals Callees  Total\n"
    "----------------------------------- ------ ------ ------- ------\n";

// A hand-built table; calls record both the call and the caller.
class ListingsTest : public ::testing::Test {
 protected:
  // Creates or finds the entry and sets its flags and byte counts; ROUTINE_DEFINED is the default
  // flag.
  RoutineEntry* add(const char* module, const char* name, uint32_t params = 0,
                    uint32_t locals = 0, uint32_t flags = ROUTINE_DEFINED) {
    RoutineEntry* entry = lookupOrAddRoutine(table_, module, name, true);
    entry->flags |= flags;
    entry->paramBytes = params;
    entry->localBytes = locals;
    return entry;
  }

  void call(RoutineEntry* caller, RoutineEntry* callee) {
    addCall(table_, caller, callee, true);
  }

  // The computations of a run: tasks in table order, then main.
  void compute(RoutineEntry* top) {
    ensureRoutineOrder(table_);
    for (size_t i = 0; i < table_.entries.size(); ++i) {
      RoutineEntry* entry = table_.entries[i];
      // A task whose total is already set, having been reached from a task computed before it, is
      // not computed again; tasks use the callee overhead, main its own.
      if ((entry->flags & ROUTINE_TASK) != 0 && entry->totalBytes == 0) {
        computeRequirement(entry, kCalleeOverhead);
      }
    }
    computeRequirement(top, kMainOverhead);
  }

  std::string detailed() {
    StringConsole console;
    printDetailedAnalysis(table_, console);
    return console.stdoutText();
  }
  // Like the report, the callers listing follows the unused listing's
  // order once that has been printed.
  std::string unused() {
    StringConsole console;
    // Stored so that the next callers() prints in this order.
    order_ = fullNameOrder(table_);
    printUnusedRoutines(order_, console);
    return console.stdoutText();
  }
  std::string callers() {
    StringConsole console;
    // Before any unused listing the callers listing follows the table's order.
    if (order_.empty())
      order_.assign(table_.entries.begin(), table_.entries.end());
    printCallers(order_, console);
    // Cleared so each unused listing affects only the one callers listing after it.
    order_.clear();
    return console.stdoutText();
  }

  // Main calls A, A calls B, B calls A, all in module Prog.
  RoutineEntry* buildCycle() {
    RoutineEntry* main = add("Prog", "Main", 0, 10);
    RoutineEntry* a = add("Prog", "A", 2, 4);
    RoutineEntry* b = add("Prog", "B", 1, 3);
    call(main, a);
    call(a, b);
    call(b, a);
    return main;
  }

  RoutineTable table_;
  std::vector<const RoutineEntry*> order_;  // the callers listing's order
};

TEST_F(ListingsTest, DetailedListingOfTheCycle) {
  // As the rows show, a total is params + locals + the largest callee total + 9, and main adds 15
  // in place of 9: B = 1 + 3 + 0 + 9 = 13, A = 2 + 4 + 13 + 9 = 28, Main = 0 + 10 + 28 + 15 = 53.
  // B's call back into the cycle adds nothing.
  compute(buildCycle());
  EXPECT_EQ(
      detailed(),
      std::string(kDetailedHeading) +
          "Prog.A                                   2      4      13     28\n"
          "  Prog.B                                                      13\n"
          "\n"
          "Prog.B                                   1      3       0     13\n"
          "  Prog.A                                                      28\n"
          "\n"
          "Prog.Main                                0     10      28     53\n"
          "  Prog.A                                                      28\n");
}

TEST_F(ListingsTest, TaskBlockShowsEveryTaskWithTotalPlusSix) {
  RoutineEntry* main = buildCycle();
  RoutineEntry* task = add("Prog", "T", 0, 0, ROUTINE_DEFINED | ROUTINE_TASK);
  add("Other", "Idle", 0, 0, ROUTINE_DEFINED | ROUTINE_TASK);
  call(task, lookupOrAddRoutine(table_, "Prog", "B", false));
  // Task T is computed before main and meets the cycle at B, so here A's call back adds nothing: A
  // = 2 + 4 + 0 + 9 = 15, B = 1 + 3 + 15 + 9 = 28, T = 28 + 9 = 37, and main reuses A's 15 for 0 +
  // 10 + 15 + 15 = 40. The task block adds 6: 9 + 6 = 15 for Idle, 37 + 6 = 43 for T.
  compute(main);
  // Rows go by routine name, not module: Other.Idle falls between Prog.B and Prog.Main.
  EXPECT_EQ(
      detailed(),
      std::string(kDetailedHeading) +
          "Prog.A                                   2      4       0     15\n"
          "  Prog.B                                                      28\n"
          "\n"
          "Prog.B                                   1      3      15     28\n"
          "  Prog.A                                                      15\n"
          "\n"
          "Other.Idle                               0      0       0      9\n"
          "\n"
          "Prog.Main                                0     10      15     40\n"
          "  Prog.A                                                      15\n"
          "\n"
          "Prog.T                                   0      0      28     37\n"
          "  Prog.B                                                      28\n"
          "\n"
          "\n"
          "Stack requirements for tasks:\n"
          "----------------------------------\n"
          "  Other.Idle                             15 bytes\n"
          "  Prog.T                                 43 bytes\n");
}

TEST_F(ListingsTest, SkippedFirstEntryLeavesAnEmptyLineUnderTheRule) {
  RoutineEntry* early = add("Prog", "Aardvark", 1, 1);
  RoutineEntry* main = add("Prog", "Main", 0, 2);
  compute(main);
  const std::string row =
      "Prog.Main                                0      2       0     17\n";
  // Aardvark has no total yet and gets no row, but the blank line that would separate it from the
  // next row is still printed right under the rule.
  EXPECT_EQ(detailed(), std::string(kDetailedHeading) + "\n" + row);

  // Computed, the first entry's row follows the rule directly.
  computeRequirement(early, kCalleeOverhead);
  EXPECT_EQ(detailed(),
            std::string(kDetailedHeading) +
                "Prog.Aardvark                            1      1       0    "
                " 11\n\n" +
                row);
}

TEST_F(ListingsTest, CalleesByLargerTotalThenRoutineName) {
  RoutineEntry* main = add("Prog", "Main");
  RoutineEntry* beta = add("X", "Beta", 0, 11);    // 20
  RoutineEntry* alpha = add("Y", "alpha", 0, 11);  // 20
  RoutineEntry* gamma = add("Z", "Gamma", 0, 26);  // 35
  call(main, beta);
  call(main, alpha);
  call(main, gamma);
  compute(main);
  // Equal totals fold case: Y.alpha comes before X.Beta by routine name, though X.Beta would come
  // first by full name.
  const std::string text = detailed();
  EXPECT_NE(
      text.find(
          "  Z.Gamma                                                     35\n"
          "  Y.alpha                                                     20\n"
          "  X.Beta                                                      20\n"),
      std::string::npos)
      << text;
}

// Bound mode: external routines join the callees by their annotated size,
// after routines of the same total; those without a size come last as "?".
TEST_F(ListingsTest, ExternalCalleesJoinByTheirSize) {
  RoutineEntry* main = add("Prog", "Main");
  call(main, add("X", "Beta", 0, 11));   // 20
  call(main, add("Z", "Gamma", 0, 26));  // 35
  compute(main);
  BoundFacts bound;
  const std::string longName(40, 'L');
  for (const std::string& name : {std::string("Unsized"), std::string("Delay"),
                                  longName, std::string("Tiny")}) {
    bound.externals.record(*main, name, std::nullopt);
  }
  const uint32_t sizes[] = {20, 100, 3};
  // As the expected rows show, setSize takes record-order indices: 1, 2 and 3 size Delay, the long
  // name and Tiny, and Unsized at 0 keeps no size and prints '?'.
  for (uint32_t i = 0; i < 3; ++i) bound.externals.setSize(i + 1, {sizes[i]});
  StringConsole console;
  printDetailedAnalysis(table_, console, &bound);
  // The 40-character name is cut to 33, and Delay follows X.Beta at the same total.
  EXPECT_NE(
      console.stdoutText().find(
          "  " + longName.substr(0, 33) +
          "                          100\n"
          "  Z.Gamma                                                     35\n"
          "  X.Beta                                                      20\n"
          "  Delay                                                       20\n"
          "  Tiny                                                         3\n"
          "  Unsized                                                      ?\n"),
      std::string::npos)
      << console.stdoutText();
  // Without bound mode's facts the listing has routines only.
  EXPECT_EQ(detailed().find("Delay"), std::string::npos);
}

TEST_F(ListingsTest, CallersByRoutineNameThenFullName) {
  RoutineEntry* target = add("Prog", "Target");
  call(add("B", "Zeta"), target);
  call(add("A", "Zeta"), target);
  call(add("C", "alpha"), target);
  // Callers go by routine name, folding case, then by full name: alpha, then A.Zeta before B.Zeta.
  EXPECT_EQ(callers(),
            "\n\nRoutines and their callers:\n"
            "----------------------------------\n"
            "Prog.Target\n"
            "  C.alpha\n"
            "  A.Zeta\n"
            "  B.Zeta\n");
}

TEST_F(ListingsTest, CallersListingOfTheCycle) {
  compute(buildCycle());
  // Only routines with callers get a block, so Main, which nothing calls, has none; A's callers B
  // and Main go by routine name.
  EXPECT_EQ(callers(),
            "\n\nRoutines and their callers:\n"
            "----------------------------------\n"
            "Prog.A\n"
            "  Prog.B\n"
            "  Prog.Main\n"
            "\n"
            "Prog.B\n"
            "  Prog.A\n");
}

TEST_F(ListingsTest, UnusedListingReordersTheCallersListing) {
  RoutineEntry* main = add("Main", "Main");
  RoutineEntry* start = add("Zed", "Start");
  RoutineEntry* zedInit = add("Zed", "Init");
  RoutineEntry* alphaInit = add("Alpha", "Init");
  call(main, start);
  call(main, alphaInit);
  call(start, zedInit);
  compute(main);
  const std::string routineOrder =
      "\n\nRoutines and their callers:\n"
      "----------------------------------\n"
      "Zed.Init\n  Zed.Start\n\n"
      "Alpha.Init\n  Main.Main\n\n"
      "Zed.Start\n  Main.Main\n";
  // Before any unused listing the blocks follow the table, where Zed.Init comes before Alpha.Init.
  EXPECT_EQ(callers(), routineOrder);
  // Every routine was reached: nothing is printed, but the callers listing
  // that follows is by full name.
  EXPECT_EQ(unused(), "");
  EXPECT_EQ(callers(),
            "\n\nRoutines and their callers:\n"
            "----------------------------------\n"
            "Alpha.Init\n  Main.Main\n\n"
            "Zed.Init\n  Zed.Start\n\n"
            "Zed.Start\n  Main.Main\n");
}

TEST_F(ListingsTest, UnreachedRoutinesAreUnusedYetKeepTheirCallers) {
  RoutineEntry* main = add("Prog", "Main");
  RoutineEntry* spare = add("Prog", "Spare", 1, 1);
  RoutineEntry* helper = add("Lib", "Helper");
  call(spare, helper);
  compute(main);
  // Spare and Helper are never reached from main, so they get no total and no row, and a blank
  // line stands under the rule as in SkippedFirstEntryLeavesAnEmptyLineUnderTheRule.
  EXPECT_EQ(detailed(), std::string(kDetailedHeading) +
                            "\n"
                            "Prog.Main                                0      "
                            "0       0     15\n");
  EXPECT_EQ(unused(),
            "\n\nUnused Routines:\n"
            "----------------------------------\n"
            "Lib.Helper\n"
            "Prog.Spare\n");
  // Helper still lists Spare as its caller, though neither was reached.
  EXPECT_EQ(callers(),
            "\n\nRoutines and their callers:\n"
            "----------------------------------\n"
            "Lib.Helper\n"
            "  Prog.Spare\n");
}

TEST_F(ListingsTest, LongNamesAreCutOnlyInTheDetailedListing) {
  const char* longName = "ComputeTheRunningAverageOfAllSensors";  // 36
  RoutineEntry* main = add("Prog", "Main");
  RoutineEntry* task = add("Prog", longName, 0, 0, ROUTINE_TASK);
  RoutineEntry* spare = add("Prog", "SpareRoutineWithAVeryLongDescriptiveName");
  call(main, task);
  call(spare, main);
  compute(main);
  const std::string text = detailed();
  // Row: 35 characters; callee and task lines: 33.
  EXPECT_NE(text.find("\nProg.ComputeTheRunningAverageOfAllS      0      0     "
                      "  0      9\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\n  Prog.ComputeTheRunningAverageOfAl                   "
                      "         9\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\n  Prog.ComputeTheRunningAverageOfAl      15 bytes\n"),
            std::string::npos)
      << text;
  // The unused and callers listings print names in full.
  EXPECT_EQ(unused(),
            "\n\nUnused Routines:\n"
            "----------------------------------\n"
            "Prog.SpareRoutineWithAVeryLongDescriptiveName\n");
  EXPECT_EQ(callers(),
            "\n\nRoutines and their callers:\n"
            "----------------------------------\n"
            "Prog.ComputeTheRunningAverageOfAllSensors\n"
            "  Prog.Main\n"
            "\n"
            "Prog.Main\n"
            "  Prog.SpareRoutineWithAVeryLongDescriptiveName\n");
}

TEST_F(ListingsTest, WideNumbersMoveTheRestOfTheRow) {
  RoutineEntry* main = add("Prog", "Main", 1234567, 0);
  compute(main);
  // A number wider than its column isn't cut; it pushes the rest of the row right. The total is
  // 1234567 + 15 = 1234582.
  EXPECT_EQ(detailed(),
            std::string(kDetailedHeading) +
                "Prog.Main                           1234567      0       0 "
                "1234582\n");
}

TEST_F(ListingsTest, EmptyTablePrintsOnlyTheDetailedHeading) {
  EXPECT_EQ(detailed(), kDetailedHeading);
  // With no routines the other two listings print nothing at all, not even their titles.
  EXPECT_EQ(unused(), "");
  EXPECT_EQ(callers(), "");
}

TEST(ListingOrderTest, ComparisonsFoldCaseAndOrderTheirKeys) {
  RoutineTable table;
  auto make = [&table](const char* module, const char* name, uint32_t total) {
    RoutineEntry* entry = lookupOrAddRoutine(table, module, name, true);
    entry->totalBytes = total;
    return entry;
  };
  const RoutineEntry& bigB = *make("Zed", "b", 30);
  const RoutineEntry& smallA = *make("Abc", "A", 20);
  const RoutineEntry& smallAOther = *make("abd", "a", 20);
  const RoutineEntry& underscore = *make("Abc", "a_b", 20);
  const RoutineEntry& upperZ = *make("Abc", "aZ", 20);

  EXPECT_LT(compareByTotal(bigB, smallA), 0);  // larger total first
  EXPECT_GT(compareByTotal(smallA, bigB), 0);
  EXPECT_LT(compareByTotal(smallA, smallAOther), 0);  // full name decides
  EXPECT_LT(compareByTotal(underscore, upperZ), 0);   // '_' below letters
  EXPECT_EQ(compareByTotal(smallA, smallA), 0);

  EXPECT_LT(compareByRoutineName(smallA, bigB), 0);  // total ignored
  EXPECT_LT(compareByRoutineName(smallAOther, underscore), 0);
  // Routine names A and a are equal once case is folded, so the full name decides.
  EXPECT_LT(compareByRoutineName(smallA, smallAOther), 0);

  EXPECT_LT(compareByFullName(smallA, underscore), 0);   // Abc.A < Abc.a_b
  // Folded, Abc.aZ and abd.a first differ at their third letter, c before d.
  EXPECT_LT(compareByFullName(upperZ, smallAOther), 0);  // Abc.aZ < abd.a
  EXPECT_GT(compareByFullName(bigB, smallA), 0);
}

TEST(ListingOrderTest, EqualFullNamesKeepTheirRoutineOrder) {
  // Module Io.Serial with routine Open and module Io with routine
  // Serial.Open: the same full name, two routines.
  RoutineTable table;
  RoutineEntry* dottedRoutine =
      lookupOrAddRoutine(table, "Io", "Serial.Open", true);
  RoutineEntry* dottedModule =
      lookupOrAddRoutine(table, "Io.Serial", "Open", true);
  RoutineEntry* first = lookupOrAddRoutine(table, "Aa", "Zz", true);
  ensureRoutineOrder(table);
  ASSERT_EQ(table.entries[0], dottedModule);  // routine Open sorts first
  EXPECT_EQ(compareByFullName(*dottedModule, *dottedRoutine), 0);
  StringConsole console;
  const std::vector<const RoutineEntry*> order = fullNameOrder(table);
  printUnusedRoutines(order, console);
  // The two equal full names keep the table's order, dottedModule first, and both are printed.
  EXPECT_EQ(order, (std::vector<const RoutineEntry*>{first, dottedModule,
                                                     dottedRoutine}));
  EXPECT_EQ(console.stdoutText(),
            "\n\nUnused Routines:\n"
            "----------------------------------\n"
            "Aa.Zz\n"
            "Io.Serial.Open\n"
            "Io.Serial.Open\n");
}

}  // namespace
}  // namespace memtally
