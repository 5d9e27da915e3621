// The deepest call chains that --path prints after the estimate.
#include "report/chain_listing.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/memory_run.h"

namespace memtally {
namespace {

// Main calls A, A calls B and B calls A again; T, when there, is a task
// that calls B.
constexpr char kCycle[] =
    "Public Sub Main()\n"
    "    Call A(1, 2)\n"
    "End Sub\n"
    "Public Sub A(ByVal X As Byte, ByVal Y As Byte)\n"
    "    Call B(X)\n"
    "End Sub\n"
    "Public Sub B(ByVal Z As Byte)\n"
    "    Call A(Z, Z)\n"
    "End Sub\n";

// Sizes traced through the chains below: Main has no parameters and 10 bytes of locals, A has X
// and Y of 1 byte each and 4 bytes of locals, B has Z of 1 byte and 3 bytes of locals.
constexpr char kCycleMap[] =
    "RAM allocated: 120 bytes\n"
    "FORMAL PARAMETERS\n"
    "      400     1  Prog.A.X\n"
    "      401     1  Prog.A.Y\n"
    "      402     1  Prog.B.Z\n"
    "LOCAL VARIABLES\n"
    "      403    10  Prog.Main.Buffer\n"
    "      413     4  Prog.A.Count\n"
    "      417     3  Prog.B.Temp\n"
    "CODE MEMORY\n";

// The report after the module lines of a run of the module Prog.bas, with
// the annotation file Prog.mta when `annotations` is given.
std::string reportOf(const std::string& module,
                     const std::vector<std::string>& args,
                     const std::string& map = kCycleMap,
                     const std::optional<std::string>& annotations = {}) {
  MemoryFileSystem files;
  files.add("Prog.bxp", "Prog.bas\n");
  files.add("Prog.bas", module);
  files.add("Prog.mpp", map);
  if (annotations) files.add("Prog.mta", *annotations);
  const testing::MemoryRun run = testing::runInMemory(args, files);
  // Every run here must succeed, even the one whose target matches no routine.
  EXPECT_EQ(run.status, 0);
  const std::string lines = "  Module: \"Prog.bas\"\n";
  const size_t start = run.out.find(lines);
  // Without the module line the whole output comes back, so a missing header still shows in a
  // failed comparison.
  return start == std::string::npos ? run.out
                                    : run.out.substr(start + lines.size());
}

// The chains of a report: what follows the estimate's total line.
std::string chainsOf(const std::string& report) {
  const std::string total = "\n                   Total: ";
  const size_t at = report.find(total);
  if (at == std::string::npos) return report;
  // The total line ends at its next newline; everything after it is returned, starting with the
  // blank line before the first chain.
  return report.substr(report.find('\n', at + 1) + 1);
}

// Each step reads overhead + parameters + locals: Main 15 + 0 + 10 = 25, A 9 + 2 + 4 = 15, B 9 + 1
// + 3 = 13, and 25 + 15 + 13 = 53. B's call back to A is not followed, so A appears once.
TEST(ChainListingTest, CycleEnteredFromMainShowsTheWholeCycleOnce) {
  EXPECT_EQ(chainsOf(reportOf(kCycle, {"--path", "Prog"})),
            "\n"
            "Deepest call chain from Prog.Main (53 bytes):\n"
            "  Prog.Main                           15 + 0 + 10 = 25\n"
            "  Prog.A                               9 + 2 + 4 = 15\n"
            "  Prog.B                               9 + 1 + 3 = 13\n");
}

TEST(ChainListingTest, TaskEnteringTheCycleFirstShortensMainsChain) {
  const std::string module = std::string(kCycle) +
                             "Public Sub T()\n"
                             "    Call B(3)\n"
                             "End Sub\n";
  std::string withTask = module;
  // The CallTask line is inserted before Main's call of A. Main's chain then stops at A, 25 + 15 =
  // 40, while T's chain runs T, B, A: 9 + 13 + 15 = 37.
  withTask.replace(withTask.find("    Call A(1, 2)\n"), 0,
                   "    CallTask \"T\", TStack\n");
  EXPECT_EQ(chainsOf(reportOf(withTask, {"--path", "Prog"})),
            "\n"
            "Deepest call chain from Prog.Main (40 bytes):\n"
            "  Prog.Main                           15 + 0 + 10 = 25\n"
            "  Prog.A                               9 + 2 + 4 = 15\n"
            "\n"
            "Deepest call chain from Prog.T (37 bytes):\n"
            "  Prog.T                               9 + 0 + 0 = 9\n"
            "  Prog.B                               9 + 1 + 3 = 13\n"
            "  Prog.A                               9 + 2 + 4 = 15\n");
}

// Leaf's 2 bytes of parameters and Main's 5 bytes of locals come from the map. In this default
// mode Main is listed with overhead 9 in its own chain too, 14 + 11 = 25, and Watch's chain is 9 +
// 14 + 11 = 34; the bound-mode case of the same module keeps 15 for Main's own chain.
TEST(ChainListingTest, TaskThatReachesMainGivesItTheOverheadOfACallee) {
  const std::string module =
      "Sub Main()\n    Call Leaf\nEnd Sub\n"
      "Sub Leaf()\nEnd Sub\n"
      "Sub Watch()\n    Call Main\nEnd Sub\n"
      "Sub Starter()\n    CallTask \"Watch\", S\nEnd Sub\n";
  const std::string map =
      "RAM allocated: 7\nFORMAL PARAMETERS\n 1 2 Prog.Leaf.x\n"
      "LOCAL VARIABLES\n 1 5 Prog.Main.y\nCODE MEMORY\n";
  EXPECT_EQ(chainsOf(reportOf(module, {"--path", "Prog"}, map)),
            "\n"
            "Deepest call chain from Prog.Main (25 bytes):\n"
            "  Prog.Main                            9 + 0 + 5 = 14\n"
            "  Prog.Leaf                            9 + 2 + 0 = 11\n"
            "\n"
            "Deepest call chain from Prog.Watch (34 bytes):\n"
            "  Prog.Watch                           9 + 0 + 0 = 9\n"
            "  Prog.Main                            9 + 0 + 5 = 14\n"
            "  Prog.Leaf                            9 + 2 + 0 = 11\n");
}

TEST(ChainListingTest, LongNamesAreNeverCutAndPushTheFiguresRight) {
  // Prog. plus 40 characters is 45 wide, so the figures follow after the two blanks instead of the
  // padding Main gets. The map has only its RAM line, so every step has 0 parameters and 0 locals:
  // 15 + 9 = 24. The target is given as main in lower case.
  const std::string name(40, 'N');
  const std::string module = "Sub Main()\n    Call " + name +
                             "\nEnd Sub\n"
                             "Sub " +
                             name + "()\nEnd Sub\n";
  // The overhead keeps its two columns after the one blank.
  EXPECT_EQ(chainsOf(reportOf(module, {"--path", "-t", "main", "Prog"},
                              "RAM allocated: 1\n")),
            "\n"
            "Deepest call chain from Prog.Main (24 bytes):\n"
            "  Prog.Main                           15 + 0 + 0 = 15\n"
            "  Prog." +
                name + "  9 + 0 + 0 = 9\n");
}

TEST(ChainListingTest, ChainsComeBeforeTheListingsAndOnlyWithAnEstimate) {
  const std::string report = reportOf(kCycle, {"-d", "-c", "--path", "Prog"});
  const size_t chain = report.find("Deepest call chain from Prog.Main");
  const size_t detail = report.find("Detailed Analysis");
  ASSERT_NE(chain, std::string::npos);
  ASSERT_NE(detail, std::string::npos);
  // The chain listing must come before the detailed analysis.
  EXPECT_LT(chain, detail);
  // The listings are those of the same run without --path.
  const std::string plain = reportOf(kCycle, {"-d", "-c", "Prog"});
  // From the blank line before the Detailed heading to the end both runs must print the same text,
  // so --path may only add chains.
  EXPECT_EQ(report.substr(report.find("\n\n                       Detailed")),
            plain.substr(plain.find("\n\n                       Detailed")));

  // With -tNone the expected report is empty: without an estimate no chain is printed.
  EXPECT_EQ(reportOf(kCycle, {"--path", "-tNone", "Prog"}), "");
}

// Bound mode: a recursion is one step of depth x largest frame, a routine
// whose stack annotation is its total ends the chain, and so does an
// external routine whose annotated size gave the last callee bytes; the
// steps add up to the heading's total.
TEST(ChainListingTest, BoundModeStepsAddUpToTheTotal) {
  // Main calls Digits (params 2), which calls itself and Put (params 1).
  const std::string digits =
      "Sub Main()\n  Call Digits(1)\nEnd Sub\n"
      "Sub Digits(ByVal N As Integer)\n  Call Digits(N)\n  Call Put(1)\n"
      "End Sub\n"
      "Sub Put(ByVal B As Byte)\nEnd Sub\n";
  // Digits' frame is 9 + 2 + 0 = 11 and Put's is 9 + 1 + 0 = 10. With depth 4 the chain is 15 + 4
  // x 11 + 10 = 69; without a depth the recursion counts once, 15 + 11 + 10 = 36, and the total is
  // marked as at least.
  const std::string digitsMap =
      "RAM allocated: 1\nFORMAL PARAMETERS\n 1 2 Prog.Digits.N\n"
      " 1 1 Prog.Put.B\nLOCAL VARIABLES\nCODE MEMORY\n";
  // Main calls Parse, which calls Leaf; Blink calls nothing the project
  // defines.
  const std::string parse =
      "Sub Main()\n  Call Parse\n  Call Blink\nEnd Sub\n"
      "Sub Parse()\n  Call Leaf\nEnd Sub\n"
      "Sub Leaf()\nEnd Sub\nSub Blink()\nEnd Sub\n";
  // Leaf's frame is 9 + 4 = 13. With Parse annotated at 80 its step ends the chain, 15 + 80 = 95,
  // above Blink's branch of 15 + 9 + 12 = 36; with Delay at 120 Blink's branch wins, 15 + 9 + 120
  // = 144; with an unsized Delay under Leaf the chain is 15 + 9 + 13 = 37 at least.
  const std::string parseMap =
      "RAM allocated: 1\nFORMAL PARAMETERS\n 1 4 Prog.Leaf.x\n"
      "LOCAL VARIABLES\nCODE MEMORY\n";
  // Main calls itself.
  const std::string selfMain = "Sub Main()\n  Call Main\nEnd Sub\n";
  // Main's frame at callee overhead is 9 + 0 + 10 = 19; two levels give 2 x 19 = 38, and the 6
  // that main's overhead of 15 adds over 9 makes 44. The same 6 appears when main's stack is
  // annotated as 50: 56.
  const std::string selfMainMap =
      "RAM allocated: 1\nFORMAL PARAMETERS\nLOCAL VARIABLES\n"
      " 1 10 Prog.Main.x\nCODE MEMORY\n";
  // Watch, a task, calls Main: main counts as a call there.
  const std::string watch =
      "Sub Main()\n    Call Leaf\nEnd Sub\n"
      "Sub Leaf()\nEnd Sub\n"
      "Sub Watch()\n    Call Main\nEnd Sub\n"
      "Sub Starter()\n    CallTask \"Watch\", S\nEnd Sub\n";
  // Bound mode lists Main with overhead 15 in its own chain, 20 + 11 = 31, while Watch's chain
  // counts Main with 9: 9 + 14 + 11 = 34.
  const std::string watchMap =
      "RAM allocated: 7\nFORMAL PARAMETERS\n 1 2 Prog.Leaf.x\n"
      "LOCAL VARIABLES\n 1 5 Prog.Main.y\nCODE MEMORY\n";
  struct Case {
    const char* name;
    std::string module;
    std::string map;
    std::string annotations;
    std::string chains;
  };
  // In the two-routine recursion annotated at B, the step names A, where the chain enters, and
  // takes the larger frame, A's 15 over B's 13: 25 + 5 x 15 = 100.
  const Case cases[] = {
      {"a self-recursion with a depth", digits, digitsMap,
       "recursion Prog.Digits 4\n",
       "Deepest call chain from Prog.Main (69 bytes):\n"
       "  Prog.Main                           15 + 0 + 0 = 15\n"
       "  Prog.Digits (recursion)              4 x 11 = 44\n"
       "  Prog.Put                             9 + 1 + 0 = 10\n"},
      {"a self-recursion without a depth", digits, digitsMap, "",
       "Deepest call chain from Prog.Main (at least 36 bytes):\n"
       "  Prog.Main                           15 + 0 + 0 = 15\n"
       "  Prog.Digits (recursion)              1 x 11 = 11  (depth unknown: "
       "counted once)\n"
       "  Prog.Put                             9 + 1 + 0 = 10\n"
       "  At least: 1 recursion without a depth below it (Prog.Digits): "
       "annotate it in Prog.mta\n"},
      {"a recursion of two, entered at A", kCycle, kCycleMap,
       "recursion Prog.B 5\n",
       "Deepest call chain from Prog.Main (100 bytes):\n"
       "  Prog.Main                           15 + 0 + 10 = 25\n"
       "  Prog.A (recursion)                   5 x 15 = 75\n"
       "    of Prog.A, Prog.B\n"},
      {"a stack annotation and an external routine", parse, parseMap,
       "stack Prog.Parse 80\ncalls Prog.Blink Delay\nstack Delay 12\n",
       "Deepest call chain from Prog.Main (95 bytes):\n"
       "  Prog.Main                           15 + 0 + 0 = 15\n"
       "  Prog.Parse                          80 (stack annotation)\n"},
      {"an external routine larger than the rest", parse, parseMap,
       "calls Prog.Blink Delay\nstack Delay 120\n",
       "Deepest call chain from Prog.Main (144 bytes):\n"
       "  Prog.Main                           15 + 0 + 0 = 15\n"
       "  Prog.Blink                           9 + 0 + 0 = 9\n"
       "  Delay                               120 (outside the project, "
       "annotated)\n"},
      {"an external routine without a size", parse, parseMap,
       "calls Prog.Leaf Delay\n",
       "Deepest call chain from Prog.Main (at least 37 bytes):\n"
       "  Prog.Main                           15 + 0 + 0 = 15\n"
       "  Prog.Parse                           9 + 0 + 0 = 9\n"
       "  Prog.Leaf                            9 + 4 + 0 = 13\n"
       "  At least: 1 routine without a size below it (Delay): annotate it "
       "in Prog.mta\n"},
      {"main in a recursion", selfMain, selfMainMap, "recursion Prog.Main 2\n",
       "Deepest call chain from Prog.Main (44 bytes):\n"
       "  Prog.Main (recursion)                2 x 19 + 6 = 44\n"},
      {"main stack-annotated", parse, parseMap, "stack Prog.Main 50\n",
       "Deepest call chain from Prog.Main (56 bytes):\n"
       "  Prog.Main                           50 + 6 = 56 (stack "
       "annotation)\n"},
      {"a task reaching main", watch, watchMap, "",
       "Deepest call chain from Prog.Main (31 bytes):\n"
       "  Prog.Main                           15 + 0 + 5 = 20\n"
       "  Prog.Leaf                            9 + 2 + 0 = 11\n"
       "\n"
       "Deepest call chain from Prog.Watch (34 bytes):\n"
       "  Prog.Watch                           9 + 0 + 0 = 9\n"
       "  Prog.Main                            9 + 0 + 5 = 14\n"
       "  Prog.Leaf                            9 + 2 + 0 = 11\n"},
  };
  // Each case passes its annotation text even when empty, so Prog.mta exists in every run.
  for (const Case& c : cases) {
    const std::string report =
        reportOf(c.module, {"--bound", "--path", "Prog"}, c.map, c.annotations);
    // The bound line follows the total line; the chains follow it.
    const std::string chains = chainsOf(report);
    EXPECT_EQ(chains.substr(chains.find('\n') + 1), "\n" + c.chains) << c.name;
  }
}

TEST(ChainListingTest, BoundModeNamesAFewMembersOfALargeRecursion) {
  // R1 calls R2, ..., R5 calls R1 again.
  std::string module = "Sub Main()\n  Call R1\nEnd Sub\n";
  // i % 5 + 1 closes the ring, so R5 calls R1. With an empty map each frame is 9, the unknown
  // depth counts once, and members after the third are given only as a count, 2 more.
  for (int i = 1; i <= 5; ++i) {
    module += "Sub R" + std::to_string(i) + "()\n  Call R" +
              std::to_string(i % 5 + 1) + "\nEnd Sub\n";
  }
  const std::string chains = chainsOf(
      reportOf(module, {"--bound", "--path", "Prog"}, "RAM allocated: 1\n"));
  EXPECT_NE(chains.find("  Prog.R1 (recursion)                  1 x 9 = 9  "
                        "(depth unknown: counted once)\n"
                        "    of Prog.R1, Prog.R2, Prog.R3 and 2 more\n"),
            std::string::npos)
      << chains;
}

// A stack annotation below what its routine needs is no step of the chain,
// even when the need wraps around to the annotated number.
TEST(ChainListingTest, BoundModeRaisedAnnotationStaysAFrameWhenTotalsWrap) {
  // Y's parameter makes its frame 9 + 4294967287, which wraps to 0; adding Leaf's 9 gives a need
  // of 9, the very number annotated for Y. The expected chain still lists Y as a frame followed by
  // Leaf, and prints more than 4294967295 in place of the wrapped totals.
  const std::string chains = chainsOf(
      reportOf("Sub Main()\n  Call Y\nEnd Sub\nSub Y()\n  Call Leaf\nEnd Sub\n"
               "Sub Leaf()\nEnd Sub\n",
               {"--bound", "--path", "Prog"},
               "RAM allocated: 0\nFORMAL PARAMETERS\n      400     4294967287  "
               "Prog.Y.X\nLOCAL VARIABLES\nCODE MEMORY\n",
               "stack Y 9\n"));
  EXPECT_EQ(chains,
            "This total wrapped around 4294967295 bytes: it bounds nothing.\n"
            "\nDeepest call chain from Prog.Main (more than 4294967295 "
            "bytes):\n"
            "  Prog.Main                           15 + 0 + 0 = 15\n"
            "  Prog.Y                               9 + 4294967287 + 0 = more "
            "than 4294967295\n"
            "  Prog.Leaf                            9 + 0 + 0 = 9\n");
}

}  // namespace
}  // namespace memtally
