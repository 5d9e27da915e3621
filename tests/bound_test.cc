// Bound mode's totals and statuses: each formula on a small project, the
// annotations' errors and warnings, and the gate.
#include "analysis/bound.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "analysis/pipeline.h"
#include "base/fatal.h"
#include "support/memory_run.h"

namespace memtally {
namespace {

// A project P of modules A.bas and B.bas whose map gives each routine named
// in `sizes` (full name, parameter bytes) that many parameter bytes.
MemoryFileSystem project(const std::string& a, const std::string& b,
                         const std::map<std::string, int>& sizes,
                         const std::string& annotations = "") {
  // Each call builds a fresh project in memory, so a case can change one module or the annotations
  // without touching another case.
  MemoryFileSystem files;
  files.add("P.bxp", "A.bas\nB.bas\n");
  files.add("A.bas", a);
  files.add("B.bas", b);
  // The map allocates 10 bytes, which the printed estimate adds to the top routine's total: 10 +
  // Main's 15 + R's 9 gives the 34 the gate and summary tests expect. Each sized routine gets one
  // formal parameter X of that many bytes, and its frame is 9 bytes plus these, so {"A.Mid", 2}
  // gives Mid a frame of 11.
  std::string map =
      "RAM allocated: 10 bytes\n\nFORMAL PARAMETERS\n"
      "  Address  Size  Name\n  -------  ----  ----\n";
  for (const auto& [name, bytes] : sizes) {
    map += "      400     " + std::to_string(bytes) + "  " + name + ".X\n";
  }
  files.add("P.mpp", map + "\nLOCAL VARIABLES\n\nCODE MEMORY\n");
  // An empty string writes no P.mta. A project's own annotation file is optional, so these runs
  // simply have no annotations.
  if (!annotations.empty()) files.add("P.mta", annotations);
  return files;
}

// Runs the whole analysis with fixed time and quiet progress. When target is given, that routine
// is the top; otherwise Main is.
Analysis analyzeBound(MemoryFileSystem& files,
                      std::optional<std::string> target = {}) {
  QuietProgress progress;
  // The optional is dereferenced without a check, so these tests only feed projects that analyze
  // without errors.
  std::optional<Analysis> analysis = analyzeProject(
      files, progress, testing::fixedTime, {"P", target, 0, true, {}, {}});
  return std::move(*analysis);
}

// The total and status of every routine bound mode reached, by full name.
std::map<std::string, std::pair<uint32_t, BoundStatus>> totals(
    const Analysis& analysis) {
  std::map<std::string, std::pair<uint32_t, BoundStatus>> found;
  for (const RoutineEntry* entry : analysis.table->entries) {
    // A routine that bound mode never reached keeps an invocation overhead of 0 and is skipped. So
    // Below, which lies only under a stack annotation, and Lonely, which nothing calls, never
    // appear in an expected map.
    if (entry->invocationOverhead == 0) continue;
    found[std::string(entry->fullName)] = {entry->totalBytes, entry->bound};
  }
  return found;
}

constexpr BoundStatus kExact = BoundStatus::kExact;
constexpr BoundStatus kBounded = BoundStatus::kBounded;
constexpr BoundStatus kAtLeast = BoundStatus::kAtLeast;

TEST(BoundTest, EachFormulaOnASmallProject) {
  struct Case {
    const char* name;
    std::string a;
    std::string b;
    std::map<std::string, int> sizes;
    std::string annotations;
    std::map<std::string, std::pair<uint32_t, BoundStatus>> expected;
  };
  const std::string leaf = "Sub Leaf()\nEnd Sub\n";  // frame 9
  // Frames are 9 bytes plus parameter bytes, and only the top adds 6. In the first case Mid is
  // 9+2=11 with total 11+9=20, and Main is 15+20=35. In the cycle of three, Z's 9+3=12 is the
  // largest frame, so depth 4 gives 4*12 plus Leaf's 9, which is 57 for every member. Annotating Y
  // with 50 cuts X's cycle: X gets 9+50=59. A task that calls Main counts Main's plain 9, giving T
  // 9+9=18.
  const Case cases[] = {
      {"plain calls are exact; main's own frame holds 6 bytes more",
       "Sub Main()\nCall Mid\nEnd Sub\nSub Mid()\nCall Leaf\nEnd Sub\n",
       leaf,
       {{"A.Mid", 2}},
       "",
       {{"A.Main", {15 + 11 + 9, kExact}},
        {"A.Mid", {20, kExact}},
        {"B.Leaf", {9, kExact}}}},
      {"self-recursion without a depth counts once and is a lower bound",
       "Sub Main()\nCall R\nEnd Sub\nSub R()\nCall R\nCall Leaf\nEnd Sub\n",
       leaf,
       {{"A.R", 2}},
       "",
       {{"A.Main", {15 + 20, kAtLeast}},
        {"A.R", {11 + 9, kAtLeast}},
        {"B.Leaf", {9, kExact}}}},
      {"self-recursion with a depth: depth x frame + what it calls",
       "Sub Main()\nCall R\nEnd Sub\nSub R()\nCall R\nCall Leaf\nEnd Sub\n",
       leaf,
       {{"A.R", 2}},
       "recursion R 10\n",
       {{"A.Main", {15 + 119, kBounded}},
        {"A.R", {10 * 11 + 9, kBounded}},
        {"B.Leaf", {9, kExact}}}},
      {"a cycle of three takes its largest frame",
       "Sub Main()\nCall X\nEnd Sub\nSub X()\nCall Y\nEnd Sub\n"
       "Sub Y()\nCall Z\nEnd Sub\nSub Z()\nCall X\nCall Leaf\nEnd Sub\n",
       leaf,
       {{"A.Y", 1}, {"A.Z", 3}},
       "recursion A.Y 4\n",
       {{"A.Main", {15 + 4 * 12 + 9, kBounded}},
        {"A.X", {4 * 12 + 9, kBounded}},
        {"A.Y", {4 * 12 + 9, kBounded}},
        {"A.Z", {4 * 12 + 9, kBounded}},
        {"B.Leaf", {9, kExact}}}},
      {"two recursions, one below the other",
       "Sub Main()\nCall X\nEnd Sub\nSub X()\nCall Y\nEnd Sub\n"
       "Sub Y()\nCall X\nCall U\nEnd Sub\n",
       "Sub U()\nCall V\nEnd Sub\nSub V()\nCall U\nEnd Sub\n",
       {{"B.V", 1}},
       "recursion X 2\nrecursion B.U 3\n",
       {{"A.Main", {15 + 2 * 9 + 3 * 10, kBounded}},
        {"A.X", {2 * 9 + 30, kBounded}},
        {"A.Y", {2 * 9 + 30, kBounded}},
        {"B.U", {30, kBounded}},
        {"B.V", {30, kBounded}}}},
      {"a stack annotation closes a recursion",
       "Sub Main()\nCall X\nEnd Sub\nSub X()\nCall Y\nEnd Sub\n"
       "Sub Y()\nCall X\nEnd Sub\n",
       leaf,
       {},
       "stack Y 50\n",
       {{"A.Main", {15 + 9 + 50, kBounded}},
        {"A.X", {59, kBounded}},
        {"A.Y", {50, kBounded}}}},
      {"a stack annotation below what the routine calls is raised",
       "Sub Main()\nCall Y\nEnd Sub\nSub Y()\nCall Leaf\nEnd Sub\n",
       leaf,
       {},
       "stack Y 5\n",
       {{"A.Main", {15 + 18, kBounded}},
        {"A.Y", {18, kBounded}},
        {"B.Leaf", {9, kExact}}}},
      {"external routines count their size, or nothing and at least",
       "Sub Main()\nCall Y\nCall Z\nEnd Sub\nSub Y()\nEnd Sub\n"
       "Sub Z()\nEnd Sub\n",
       leaf,
       {},
       "calls Y Delay\ncalls Z PutPin\nstack Delay 12\n",
       {{"A.Main", {15 + 21, kAtLeast}},
        {"A.Y", {21, kBounded}},
        {"A.Z", {9, kAtLeast}}}},
      {"what lies only below a stack annotation is not reached through it",
       "Sub Main()\nCall Y\nCall Shared\nEnd Sub\n"
       "Sub Y()\nCall Below\nBeep\nCall Shared\nEnd Sub\n"
       "Sub Below()\nClick\nEnd Sub\nSub Shared()\nEnd Sub\n",
       leaf,
       {},
       "stack Y 40\n",
       {{"A.Main", {15 + 40, kBounded}},
        {"A.Y", {40, kBounded}},
        {"A.Shared", {9, kExact}}}},
      {"a calls annotation makes the totals above its caller bounded",
       "Sub Main()\nCall Helper\nEnd Sub\nSub Helper()\nEnd Sub\n"
       "Sub Other()\nEnd Sub\n",
       leaf,
       {},
       "calls Helper A.Other\n",
       {{"A.Main", {15 + 18, kBounded}},
        {"A.Helper", {18, kBounded}},
        {"A.Other", {9, kExact}}}},
      {"an unknown name counts nothing and makes a lower bound",
       "Sub Main()\nDim t: t = Timer\nCall Leaf\nEnd Sub\n",
       leaf,
       {},
       "",
       {{"A.Main", {15 + 9, kAtLeast}}, {"B.Leaf", {9, kExact}}}},
      {"a value is no call: the totals above it are bounded",
       "Sub Main()\nDim t: t = Timer + Register.PortB\nCall Leaf\nEnd Sub\n",
       leaf,
       {},
       "value Timer Register\n",
       {{"A.Main", {15 + 9, kBounded}}, {"B.Leaf", {9, kExact}}}},
      {"a stack annotation makes an unknown name a routine outside the "
       "project",
       "Sub Main()\nDim t: t = Timer\nEnd Sub\n",
       leaf,
       {},
       "stack Timer 12\n",
       {{"A.Main", {15 + 12, kBounded}}}},
      {"a task calling main counts main's frame as a call",
       "Sub Main()\nCallTask \"T\", S\nEnd Sub\nSub T()\nCall Main\nEnd Sub\n",
       leaf,
       {},
       "",
       {{"A.Main", {15, kExact}}, {"A.T", {18, kExact}}}},
  };
  // SCOPED_TRACE labels each failure with the case's sentence, since all cases share one loop.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem files = project(c.a, c.b, c.sizes, c.annotations);
    const Analysis analysis = analyzeBound(files);
    EXPECT_EQ(totals(analysis), c.expected);
    ASSERT_NE(analysis.top, nullptr);
    // The analysis's total must be the top routine's own total. It holds no extra bytes beyond
    // what the top counted, such as the map's 10 allocated bytes.
    EXPECT_EQ(analysis.total, analysis.top->totalBytes);
  }
}

TEST(BoundTest, RecursionsAreRecordedWithTheirMembersDepthAndCallsOut) {
  // X has frame 9 and Y has 9+4=13, the largest. Leaf's 9 is the largest total the pair calls
  // outside itself, so depth 3 gives 3*13+9=48.
  MemoryFileSystem files = project(
      "Sub Main()\nCall X\nEnd Sub\nSub X()\nCall Y\nEnd Sub\n"
      "Sub Y()\nCall X\nCall Leaf\nEnd Sub\n",
      "Sub Leaf()\nEnd Sub\n", {{"A.Y", 4}}, "recursion A.X 3\n");
  const Analysis analysis = analyzeBound(files);
  ASSERT_EQ(analysis.bound.recursions.size(), 1u);
  const Recursion& recursion = analysis.bound.recursions[0];
  ASSERT_EQ(recursion.members.size(), 2u);
  EXPECT_EQ(recursion.members[0]->fullName, "A.X");
  EXPECT_EQ(recursion.members[1]->fullName, "A.Y");
  EXPECT_EQ(recursion.depth, std::optional<uint32_t>(3));
  EXPECT_EQ(recursion.largestFrame, 13u);
  EXPECT_EQ(recursion.outsideBytes, 9u);
  ASSERT_NE(recursion.worstOutside, nullptr);
  EXPECT_EQ(recursion.worstOutside->fullName, "B.Leaf");
  EXPECT_EQ(recursion.totalBytes, 48u);
  // recursionOf must find the recursion from any member, not only from the first.
  EXPECT_EQ(recursionOf(analysis, *recursion.members[1]), &recursion);
  EXPECT_TRUE(analysis.bound.annotations[0].used);
}

// Bound mode records how it counted each total where it decided it, and
// whether each annotation was used from what refers to it.
TEST(BoundTest, EachTotalRecordsHowItCountsAndAnnotationsTheirUse) {
  // The annotations sit at indexes 0 to 7, in file order; the used vector and annotations[5] below
  // refer to these positions.
  MemoryFileSystem files = project(
      "Sub Main()\nCall X\nCall Big\nCall Small\nCall Ext\nEnd Sub\n"
      "Sub X()\nCall Y\nEnd Sub\nSub Y()\nCall X\nEnd Sub\n"
      "Sub Big()\nCall Leaf\nEnd Sub\nSub Small()\nCall Leaf\nEnd Sub\n"
      "Sub Ext()\nDelay 1\nEnd Sub\nSub Lone()\nGetADC 1\nEnd Sub\n",
      "Sub Leaf()\nEnd Sub\n", {},
      "stack Big 100\nstack Small 4\nrecursion X 2\nstack Delay 50\n"
      "stack GetADC 3\ncalls Ext Leaf\ncalls Big Leaf\nrecursion Leaf 2\n");
  const Analysis analysis = analyzeBound(files);
  const auto step = [&](const char* module, const char* routine) {
    return lookupOrAddRoutine(*analysis.table, module, routine, false)->step;
  };
  EXPECT_EQ(step("A", "Main"), StepKind::kFrame);
  EXPECT_EQ(step("A", "X"), StepKind::kRecursion);
  EXPECT_EQ(step("A", "Y"), StepKind::kRecursion);
  EXPECT_EQ(step("A", "Big"), StepKind::kStackAnnotation);
  // Small needs 9+9=18 for its frame and Leaf, so its annotation of 4 is raised and the frame
  // formula decides the total.
  EXPECT_EQ(step("A", "Small"), StepKind::kFrame);  // raised above 4
  // Ext's total is its frame plus Delay's annotated 50, so the frame formula decides it and not an
  // annotation of its own.
  EXPECT_EQ(step("A", "Ext"), StepKind::kFrame);
  EXPECT_EQ(analysis.bound.topExtra, 6u);
  const RoutineEntry& ext =
      *lookupOrAddRoutine(*analysis.table, "A", "Ext", false);
  // Index 0 is Delay, the first external in the externals table. Main names no external itself.
  EXPECT_EQ(worstExternalOf(ext), std::optional<uint32_t>(0));
  EXPECT_EQ(worstExternalOf(*analysis.top), std::nullopt);
  const auto& externals = analysis.bound.externals.routines();
  ASSERT_EQ(externals.size(), 2u);
  EXPECT_TRUE(externals[0].reached);   // Delay
  EXPECT_FALSE(externals[1].reached);  // GetADC: only Lone calls it
  ASSERT_TRUE(externals[1].size.has_value());
  // The size records which annotation gave it: index 4, the line "stack GetADC 3".
  EXPECT_EQ(externals[1].size->annotation, 4u);
  std::vector<bool> used;
  for (const Annotation& annotation : analysis.bound.annotations) {
    used.push_back(annotation.used);
  }
  // The calls annotation of Ext adds Leaf; the one of Big adds nothing
  // that the module does not call already.
  EXPECT_EQ(used, (std::vector<bool>{true, true, true, true, false, true, false,
                                     false}));
  EXPECT_EQ(analysis.bound.annotations[5].addedCalls, 1u);
}

TEST(BoundTest, TheTopRoutineOfATargetHoldsNoExtraBytes) {
  MemoryFileSystem files =
      project("Sub Main()\nCall Run\nEnd Sub\nSub Run()\nEnd Sub\n", "", {},
              "stack Run 30\n");
  // With Run as target, Run is the top. Its annotation of 30 is the whole total, with no 6 extra
  // bytes.
  const Analysis analysis = analyzeBound(files, "Run");
  ASSERT_NE(analysis.top, nullptr);
  EXPECT_EQ(analysis.bound.topExtra, 0u);
  EXPECT_EQ(analysis.top->step, StepKind::kStackAnnotation);
  EXPECT_EQ(analysis.total, 30u);
}

// Runs the tool and returns standard error and the status.
std::pair<std::string, int> errorsOf(MemoryFileSystem& files,
                                     std::vector<std::string> args) {
  // The project name must come last, after every option the caller gives.
  args.push_back("P");
  const testing::MemoryRun run = testing::runInMemory(args, files);
  return {run.err, run.status};
}

TEST(BoundTest, AnnotationErrorsAreAllListedAndEndTheRun) {
  MemoryFileSystem files = project(
      "Sub Main()\nCall Send\nEnd Sub\nPublic Sub Send()\nCall Send\nEnd Sub\n"
      "Sub R()\nCall S\nEnd Sub\nSub S()\nCall R\nEnd Sub\n",
      "Public Sub Send()\nEnd Sub\n", {},
      "recursion Nowhere 2\n"
      "stack Send 4\n"
      "stack A.Send 4\n"
      "stack a.send 5\n"
      "calls Ghost Delay\n");
  const auto [err, status] = errorsOf(files, {"--bound"});
  EXPECT_EQ(status, 1);
  // Columns point at the annotated name: "recursion " is 10 characters, so the name starts at
  // column 11, and after "stack " at column 7.
  EXPECT_EQ(
      err,
      "P.mta:1:11: error: Nowhere is no routine of the project; a depth "
      "applies to a recursion of the project, not to a routine outside it\n"
      "P.mta:2:7: error: Send is defined by several modules (A.Send, "
      "B.Send); name one as Module.Routine\n"
      "P.mta:4:7: error: a second stack annotation for A.Send; the "
      "first is on line 3\n"
      "P.mta:5:7: error: Ghost is no routine of the project\n");
}

TEST(BoundTest, QualifiedAnnotationsNameAModuleByItsLastComponentOrInFull) {
  MemoryFileSystem files;
  files.add("P.bxp", "src/Serial.bas\nlib/Serial.bas\nIo.bas\n");
  files.add("src/Serial.bas", "Private Sub Put()\nEnd Sub\n");
  files.add("lib/Serial.bas", "Sub Put()\nEnd Sub\nSub Main()\nEnd Sub\n");
  files.add("Io.bas", "Sub Put()\nEnd Sub\n");
  files.add(
      "P.mpp",
      "RAM allocated: 0\nFORMAL PARAMETERS\nLOCAL VARIABLES\nCODE MEMORY\n");
  // Serial is the last component of both src/Serial and lib/Serial, so "Serial.Put" is ambiguous.
  // The private Put of src/Serial still counts as a candidate. "io.PUT" shows that module and
  // routine names match regardless of case.
  files.add("P.mta", "stack Serial.Put 4\nstack io.PUT 5\n");
  EXPECT_EQ(errorsOf(files, {"--bound"}),
            std::make_pair(std::string("P.mta:1:7: error: Serial.Put is "
                                       "defined by several modules "
                                       "(lib/Serial.Put, src/Serial.Put); "
                                       "name one as Module.Routine\n"),
                           1));
  // Io.Put is the one Put of Io, lib/Serial.Put the one of that module.
  files.add("P.mta", "stack io.PUT 5\nstack LIB/serial.Put 7\n");
  // With --check, annotations that resolve but change nothing are warnings only, and the status
  // stays 0.
  EXPECT_EQ(errorsOf(files, {"--bound", "--check"}),
            std::make_pair(std::string("P.mta:1:7: warning: nothing calls "
                                       "Io.Put, so its stack size changes "
                                       "nothing\n"
                                       "P.mta:2:7: warning: nothing calls "
                                       "lib/Serial.Put, so its stack size "
                                       "changes nothing\n"),
                           0));
  // Lib names no module, while Put names routines of the project: the
  // routines meant are named.
  files.add("P.mta", "stack Lib.Put 7\nrecursion Serial/Put.Put 2\n");
  // When the module part names no module but the routine part names routines of the project, the
  // error lists every routine of that name. For a recursion line, it adds why a depth cannot apply
  // outside the project.
  EXPECT_EQ(errorsOf(files, {"--bound"}),
            std::make_pair(
                std::string("P.mta:1:7: error: Lib.Put is no routine of the "
                            "project; Io.Put, lib/Serial.Put and "
                            "src/Serial.Put are\n"
                            "P.mta:2:11: error: Serial/Put.Put is no routine "
                            "of the project; Io.Put, lib/Serial.Put and "
                            "src/Serial.Put are; a depth applies to a "
                            "recursion of the project, not to a routine "
                            "outside it\n"),
                1));
}

TEST(BoundTest, DepthsThatDisagreeWithinOneRecursionAreAnError) {
  // R and S form one recursion, so two depths for it must agree. The error points at the later
  // line and names the line of the first.
  MemoryFileSystem files = project(
      "Sub Main()\nCall R\nEnd Sub\nSub R()\nCall S\nEnd Sub\n"
      "Sub S()\nCall R\nEnd Sub\n",
      "", {}, "recursion R 2\nrecursion S 3\n");
  const auto [err, status] = errorsOf(files, {"--bound"});
  EXPECT_EQ(status, 1);
  EXPECT_EQ(err,
            "P.mta:2:11: error: the depth 3 of A.S disagrees with the depth 2 "
            "given on line 1 to the same recursion\n");
}

TEST(BoundTest, NamedAnnotationFileMustExistAndTheProjectsOwnIsOptional) {
  MemoryFileSystem files = project("Sub Main()\nEnd Sub\n", "", {});
  // A file named with --annotations must exist, and a missing one ends the run with status 1. With
  // --bound alone, no P.mta is no error.
  EXPECT_EQ(errorsOf(files, {"--annotations=X.mta"}),
            std::make_pair(
                std::string("Can't open the annotation file \"X.mta\".\n"), 1));
  EXPECT_EQ(errorsOf(files, {"--bound"}).second, 0);
}

TEST(BoundTest, StaleAndBelowAnnotationsAreWarnedAbout) {
  // Each warning covers a different way an annotation has no effect. Y is in no recursion, Lonely
  // is never called, and Nothing is called by no routine of the project. Y's 2 is also below the
  // 9+9=18 it needs, which is what gets counted.
  MemoryFileSystem files = project(
      "Sub Main()\nCall Y\nEnd Sub\nSub Y()\nCall Leaf\nEnd Sub\n"
      "Sub Lonely()\nEnd Sub\n",
      "Sub Leaf()\nEnd Sub\n", {},
      "recursion Y 3\nstack Lonely 8\nstack Nothing 4\nstack Y 2\n");
  const auto [err, status] = errorsOf(files, {"--bound", "--check"});
  // These are warnings, so the run still succeeds.
  EXPECT_EQ(status, 0);
  EXPECT_EQ(err,
            "P.mta:1:11: warning: A.Y is in no recursion, so its depth "
            "changes nothing\n"
            "P.mta:2:7: warning: nothing calls A.Lonely, so its stack size "
            "changes nothing\n"
            "P.mta:3:7: warning: nothing in the project calls Nothing, so its "
            "stack size changes nothing\n"
            "P.mta:4:7: warning: A.Y needs at least 18 bytes (its frame and "
            "the largest total it calls outside its recursion), more than the "
            "2 this annotation gives; 18 is counted\n");
}

TEST(BoundTest, GatePassesOnlyAProvenFit) {
  struct Case {
    const char* name;
    std::string annotations;
    std::string budget;
    int status;
    std::string err;
  };
  const std::string a =
      "Sub Main()\nCall R\nEnd Sub\nSub R()\nCall R\nEnd Sub\n";
  // Without a depth R counts once, giving 10 + 15 + 9 = 34 at least. With depth 5 it gives 10 + 15
  // + 5*9 = 70. Only a total that is an upper bound within the budget exits 0. A lower bound exits
  // 2 whether it fits or not.
  const Case cases[] = {
      {"a lower bound within the budget cannot be checked", "", "--budget=100",
       2,
       "Estimated RAM use of at least 34 bytes against the budget of 100 "
       "bytes cannot be checked: the estimate is only a lower bound (--check "
       "names what it cannot see).\n"},
      {"a lower bound beyond the budget is over it", "", "--budget=30", 2,
       "Estimated RAM use of at least 34 bytes exceeds the budget of 30 "
       "bytes.\n"},
      {"a bound within the budget passes", "recursion R 5\n", "--budget=100", 0,
       ""},
      {"a bound beyond the budget fails", "recursion R 5\n", "--budget=69", 2,
       "Estimated RAM use of 70 bytes exceeds the budget of 69 bytes.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem files = project(a, "", {}, c.annotations);
    EXPECT_EQ(errorsOf(files, {"--bound", c.budget}),
              std::make_pair(c.err, c.status));
  }
}

TEST(BoundTest, SummarySaysWhatKindOfBoundTheTotalIsAndWhatItLeavesOut) {
  const std::string a =
      "Sub Main()\nCall R\nEnd Sub\nSub R()\nCall R\nEnd Sub\n";
  const std::string many =
      "Sub Main()\n  Delay 1\n  PutPin 1, 2\n  Dim t: t = Timer + GetPin(3)\n"
      "  Beep\n  Call R\nEnd Sub\nSub R()\n  R\nEnd Sub\n";
  struct Case {
    std::string a;
    std::string annotations;
    std::string line;
  };
  // In many, R's 9 is the largest callee total whether or not the externals are sized: 2, 1 and 3
  // stay below it. So every case prints 34, and only the sentence after it changes as annotations
  // close each gap. "value Timer" removes Timer from the unknown names, with no size of its own.
  const Case cases[] = {
      {a, "",
       "34\nThis total is a lower bound: it leaves out 1 recursion without a "
       "depth (A.R).\n"},
      {a, "recursion R 2\n",
       "43\nThis total is an upper bound given the annotations of P.mta.\n"},
      // Each kind counted, with its first three names in the order the
      // sources first use them.
      {many, "",
       "34\nThis total is a lower bound: it leaves out 4 routines outside "
       "the project without a size (Delay, PutPin, GetPin and 1 more), 1 name "
       "that is neither declared nor a routine of the project (Timer) and 1 "
       "recursion without a depth (A.R).\n"},
      {many, "stack Delay 2\nstack GetPin 2\nvalue Timer\nrecursion R 1\n",
       "34\nThis total is a lower bound: it leaves out 2 routines outside "
       "the project without a size (PutPin, Beep).\n"},
      {many,
       "stack Delay 2\nstack GetPin 2\nstack PutPin 1\nstack Beep 1\n"
       "stack Timer 3\nrecursion R 1\n",
       "34\nThis total is an upper bound given the annotations of P.mta.\n"},
  };
  // Each case searches for the total and its sentence as one string, so both the number and the
  // kind of bound are checked together.
  for (const Case& c : cases) {
    MemoryFileSystem files = project(c.a, "", {}, c.annotations);
    const testing::MemoryRun run =
        testing::runInMemory({"--bound", "P"}, files);
    EXPECT_NE(run.out.find("Total:   " + c.line), std::string::npos) << run.out;
  }
  // With nothing left out and no annotation file, the sentence says upper bound without naming
  // P.mta.
  MemoryFileSystem plain = project("Sub Main()\nEnd Sub\n", "", {});
  EXPECT_NE(testing::runInMemory({"--bound", "P"}, plain)
                .out.find("This total is an upper bound.\n"),
            std::string::npos);
}

}  // namespace
}  // namespace memtally

namespace memtally {
namespace {

TEST(BoundTest, CheckNamesWhatBoundModeCannotSeeInsteadOfWhatItResolves) {
  MemoryFileSystem files = project(
      "Sub Main()\n  Delay 1\n  Dim x: x = GetADC(3)\n  Call R\n  B.Helper\n"
      "  CallTask \"Helper\", S\nEnd Sub\nSub R()\n  R\n  Delay 2\nEnd Sub\n",
      "Public Sub Helper()\nEnd Sub\n", {}, "stack GetADC 4\n");
  const auto [err, status] = errorsOf(files, {"--bound", "--check"});
  EXPECT_EQ(status, 0);
  EXPECT_EQ(err,
            "A.bas:2:3: warning: Delay is no routine of the project, so its "
            "calls count 0 bytes and every total above them is a lower bound; "
            "give its stack with a line \"stack Delay BYTES\" in P.mta\n"
            "A.bas:6:3: warning: the stack of task B.Helper cannot be checked: "
            "no array S is declared\n"
            "A.bas:8:5: warning: A.R calls itself; without a depth the "
            "recursion counts once, so every total above it is a lower bound; "
            "give its depth with a line \"recursion A.R DEPTH\" in P.mta\n");
}

TEST(BoundTest, RecursionWithoutADepthIsNamedByItsFirstMembers) {
  // X and Y form one recursion, and P, Q, R and S a cycle of four in B. The warnings name at most
  // three members before "and 1 more", and suggest the first member in the depth line.
  MemoryFileSystem files = project(
      "Sub Main()\n  X\n  P\nEnd Sub\nSub X()\n  Y\nEnd Sub\n"
      "Sub Y()\n  X\nEnd Sub\n",
      "Sub P()\n  Q\nEnd Sub\nSub Q()\n  R\nEnd Sub\n"
      "Sub R()\n  S\nEnd Sub\nSub S()\n  P\nEnd Sub\n",
      {});
  const auto [err, status] = errorsOf(files, {"--bound", "--check"});
  EXPECT_EQ(status, 0);
  const std::string rest =
      "; without a depth the recursion counts once, so every total above it "
      "is a lower bound; give its depth with a line \"recursion ";
  EXPECT_EQ(err, "A.bas:5:5: warning: A.X and A.Y call each other" + rest +
                     "A.X DEPTH\" in P.mta\n" +
                     "B.bas:1:5: warning: B.P, B.Q, B.R and 1 more call each "
                     "other" +
                     rest + "B.P DEPTH\" in P.mta\n");
}

TEST(BoundTest, GateFailsATaskWhoseNeedIsOnlyALowerBound) {
  MemoryFileSystem files = project(
      "Dim S(1 To 40) As Byte\nSub Main()\n  CallTask \"T\", S\nEnd Sub\n"
      "Sub T()\n  Delay 1\nEnd Sub\n",
      "", {});
  // T's need is its 9-byte frame plus 6, which is 15. Delay has no size, so this is a lower bound,
  // and the gate fails with status 2 even though the budget of 400 would fit it.
  EXPECT_EQ(errorsOf(files, {"--bound", "--budget=400"}),
            std::make_pair(std::string("A.bas:3:3: The stack of task A.T "
                                       "cannot be checked: its need of at "
                                       "least 15 bytes is only a lower "
                                       "bound; 1 routine without a size "
                                       "below it (Delay): annotate it in "
                                       "P.mta.\n"),
                           2));
  // Once Delay is sized at 30, T needs 15+30=45. That is a proven need, and it exceeds the 40
  // bytes of S.
  files.add("P.mta", "stack Delay 30\n");
  EXPECT_EQ(errorsOf(files, {"--bound", "--budget=400"}),
            std::make_pair(std::string("A.bas:3:3: Task A.T needs 45 bytes of "
                                       "stack, but S holds 40 bytes.\n"),
                           2));
}

}  // namespace
}  // namespace memtally
