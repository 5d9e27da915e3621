// The --dot call graph: what it draws, and that Graphviz renders it without a
// word of complaint whatever the names hold.
#include "report/dot_report.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/memory_run.h"
#include "support/run_tool.h"

namespace memtally {
namespace {

// Main calls Show, which calls itself, and Fetch; the task Poll calls Fetch,
// which calls Poll back. Only the map names the oddly named routine.
constexpr char kModule[] =
    "Sub Main()\n  Call Show\n  CallTask \"Poll\", S\nEnd Sub\n"
    "Sub Show()\n  Call Show\n  Call Fetch\nEnd Sub\n"
    "Sub Poll()\n  Call Fetch\nEnd Sub\n"
    "Sub Fetch()\n  Call Poll\nEnd Sub\n"
    "Sub Spare()\nEnd Sub\n";
constexpr char kMap[] =
    "RAM allocated: 8\nFORMAL PARAMETERS\n 1 2 A.Fetch.x\n"
    " 1 1 Q\"uo\\te\\.N\xe9\"w\\.z\nLOCAL VARIABLES\nCODE MEMORY\n";

std::string graphOf(const std::vector<std::string>& args) {
  MemoryFileSystem files;
  files.add("P.bxp", "A.bas\n");
  files.add("A.bas", kModule);
  files.add("P.mpp", kMap);
  const testing::MemoryRun run = testing::runInMemory(args, files);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  return run.out;
}

TEST(DotReportTest, ReachedRoutinesInModuleClustersWithChainsAndCutCalls) {
  const std::string graph = graphOf({"--dot", "P"});
  // Poll, a task, is computed first and meets itself through Fetch; Main's
  // chain goes through Show, which calls itself, to Fetch.
  EXPECT_EQ(graph,
            "digraph memtally {\n"
            "  label=\"P.bxp: estimate 43 bytes\";\n"
            "  labelloc=t;\n"
            "  node [shape=box];\n"
            "  subgraph cluster_m1 {\n"
            "    label=\"A.bas\";\n"
            "    r1 [label=\"Fetch\\n11 bytes\"];\n"
            "    r2 [label=\"Main\\n35 bytes\", style=bold];\n"
            "    r4 [label=\"Poll\\n20 bytes\\ntask stack 26 bytes\\narray S: "
            "unchecked\", peripheries=2];\n"
            "    r5 [label=\"Show\\n20 bytes\"];\n"
            "  }\n"
            "  r1 -> r4 [style=dashed, label=\"0\"];\n"
            "  r2 -> r5 [color=red, penwidth=2.5];\n"
            "  r4 -> r1 [color=red, penwidth=2.5];\n"
            "  r5 -> r5 [style=dashed, label=\"0\"];\n"
            "  r5 -> r1 [color=red, penwidth=2.5];\n"
            "}\n");
}

TEST(DotReportTest, WithUnusedTheOthersAreDrawnGreyAndNamesEscaped) {
  const std::string graph = graphOf({"-u", "--dot", "P"});
  EXPECT_NE(graph.find("  subgraph cluster_m2 {\n    label=\"P.mpp\";\n"
                       "    r3 [label=\"Q\\\"uo\\\\te\\\\.N\xc3\xa9\\\"w\\\\"
                       "\\nnot reached\", color=grey, fontcolor=grey];\n  }\n"),
            std::string::npos)
      << graph;
  EXPECT_NE(graph.find("    r6 [label=\"Spare\\nnot reached\", color=grey, "
                       "fontcolor=grey];\n"),
            std::string::npos)
      << graph;
}

// Main calls Digits, which calls itself, Ping, which calls Pong of another
// module and back, and Blink, which calls the external Delay.
MemoryFileSystem boundProject() {
  MemoryFileSystem files;
  files.add("P.bxp", "A.bas\nB.bas\n");
  files.add("A.bas",
            "Sub Main()\n  Call Digits(1)\n  Call Ping\n  Call Blink\n"
            "End Sub\n"
            "Sub Digits(ByVal N As Integer)\n  Call Digits(N)\nEnd Sub\n"
            "Sub Ping()\n  Call Pong\nEnd Sub\n"
            "Sub Blink()\nEnd Sub\n");
  files.add("B.bas", "Sub Pong()\n  Call Ping\nEnd Sub\n");
  files.add("P.mpp",
            "RAM allocated: 0\nFORMAL PARAMETERS\n 1 2 A.Digits.N\n"
            "LOCAL VARIABLES\nCODE MEMORY\n");
  files.add("P.mta",
            "recursion A.Digits 3\ncalls A.Blink Delay\nstack Delay 40\n"
            "calls A.Ping PutPin\n");
  return files;
}

// Bound mode: lower bounds dashed and said, each recursion a cluster (in
// its module's when it has one), external routines as rounded nodes, and
// the chain red up to the external routine that ends it.
TEST(DotReportTest, BoundModeDrawsBoundsRecursionsAndExternalRoutines) {
  MemoryFileSystem files = boundProject();
  const testing::MemoryRun run =
      testing::runInMemory({"--bound", "--dot", "P"}, files);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "digraph memtally {\n"
            "  label=\"P.bxp: estimate at least 64 bytes\";\n"
            "  labelloc=t;\n"
            "  node [shape=box];\n"
            "  subgraph cluster_m1 {\n"
            "    label=\"A.bas\";\n"
            "    r1 [label=\"Blink\\n49 bytes\"];\n"
            "    r3 [label=\"Main\\nat least 64 bytes\", "
            "style=\"bold,dashed\"];\n"
            "    subgraph cluster_recursion_1 {\n"
            "      label=\"recursion, depth 3\";\n"
            "      r2 [label=\"Digits\\n33 bytes\"];\n"
            "    }\n"
            "  }\n"
            "  subgraph cluster_recursion_2 {\n"
            "    label=\"recursion, depth unknown\";\n"
            "    style=dashed;\n"
            "    r4 [label=\"A.Ping\\nat least 9 bytes\", style=dashed];\n"
            "    r5 [label=\"B.Pong\\nat least 9 bytes\", style=dashed];\n"
            "  }\n"
            "  x1 [label=\"Delay\\n40 bytes\", style=\"rounded,dashed\"];\n"
            "  x2 [label=\"PutPin\\nsize unknown\", "
            "style=\"rounded,dashed\"];\n"
            "  r2 -> r2;\n"
            "  r3 -> r2;\n"
            "  r3 -> r4;\n"
            "  r3 -> r1 [color=red, penwidth=2.5];\n"
            "  r4 -> r5;\n"
            "  r5 -> r4;\n"
            "  r1 -> x1 [color=red, penwidth=2.5];\n"
            "  r4 -> x2;\n"
            "}\n");
}

// The Graphviz program the tests render with; empty, after skipping or
// failing the test as the build asks, when it is not installed.
std::string graphviz() {
  const std::string dot = MEMTALLY_DOT_PATH;
  if (dot.find("NOTFOUND") == std::string::npos) return dot;
  if (std::getenv("MEMTALLY_REQUIRE_DOCUMENT_TOOLS") != nullptr) {
    ADD_FAILURE() << "dot is needed";
  }
  return "";
}

// Renders `graph` in `dir` and expects a picture and not a word from dot.
void expectRenders(const std::string& dot, const testing::TempDir& dir,
                   const std::string& graph) {
  dir.write("graph.dot", graph);
  const std::string command = dot + " -Tsvg '" +
                              (dir.path() / "graph.dot").string() + "' -o '" +
                              (dir.path() / "graph.svg").string() + "' 2> '" +
                              (dir.path() / "dot.err").string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(std::filesystem::file_size(dir.path() / "dot.err"), 0u);
  EXPECT_GT(std::filesystem::file_size(dir.path() / "graph.svg"), 0u);
}

TEST(DotReportTest, GraphvizRendersOddNamesCyclesAndTasksWithoutWarnings) {
  const std::string dot = graphviz();
  if (dot.empty()) GTEST_SKIP() << "dot is not installed";
  testing::TempDir dir;
  // Module files whose names hold a quote, a backslash and a byte above 0x7F.
  const std::string odd =
      "src/We\"ird\\M\xf6"
      "d.bas";
  dir.write("P.bxp", "A.bas\n" + odd + "\n");
  dir.write("A.bas", kModule);
  dir.write(odd, "Sub Main2()\n  Call Show\nEnd Sub\nSub Helper()\nEnd Sub\n");
  dir.write("P.mpp", kMap);
  const testing::ToolRun run =
      testing::runTool({"--dot", "-u", "P"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  expectRenders(dot, dir, run.out);
}

// Bound mode: two recursions in A.bas and three in B.bas, whose members
// interleave in routine order, each a cluster inside its module's, in the
// order of its first member.
TEST(DotReportTest, BoundModeDrawsSeveralRecursionsOfOneModule) {
  MemoryFileSystem files;
  files.add("P.bxp", "A.bas\nB.bas\n");
  files.add("A.bas",
            "Sub Main()\n  Call A1\n  Call A2\n  Call B1\n  Call B2\n"
            "  Call B3\nEnd Sub\n"
            "Sub A1()\n  Call A3\nEnd Sub\nSub A3()\n  Call A1\nEnd Sub\n"
            "Sub A2()\n  Call A4\nEnd Sub\nSub A4()\n  Call A2\nEnd Sub\n");
  files.add("B.bas",
            "Sub B1()\n  Call B4\nEnd Sub\nSub B2()\n  Call B5\nEnd Sub\n"
            "Sub B3()\n  Call B6\nEnd Sub\nSub B4()\n  Call B1\nEnd Sub\n"
            "Sub B5()\n  Call B2\nEnd Sub\nSub B6()\n  Call B3\nEnd Sub\n");
  files.add("P.mpp",
            "RAM allocated: 0\nFORMAL PARAMETERS\nLOCAL VARIABLES\nCODE "
            "MEMORY\n");
  files.add("P.mta", "recursion A2 2\nrecursion B.B6 3\n");
  const testing::MemoryRun run =
      testing::runInMemory({"--bound", "--dot", "P"}, files);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  const std::string unknown =
      "      label=\"recursion, depth unknown\";\n      style=dashed;\n";
  EXPECT_EQ(run.out,
            "digraph memtally {\n"
            "  label=\"P.bxp: estimate at least 42 bytes\";\n"
            "  labelloc=t;\n"
            "  node [shape=box];\n"
            "  subgraph cluster_m1 {\n"
            "    label=\"A.bas\";\n"
            "    r11 [label=\"Main\\nat least 42 bytes\", "
            "style=\"bold,dashed\"];\n"
            "    subgraph cluster_recursion_1 {\n" +
                unknown +
                "      r1 [label=\"A1\\nat least 9 bytes\", style=dashed];\n"
                "      r3 [label=\"A3\\nat least 9 bytes\", style=dashed];\n"
                "    }\n"
                "    subgraph cluster_recursion_2 {\n"
                "      label=\"recursion, depth 2\";\n"
                "      r2 [label=\"A2\\n18 bytes\"];\n"
                "      r4 [label=\"A4\\n18 bytes\"];\n"
                "    }\n"
                "  }\n"
                "  subgraph cluster_m2 {\n"
                "    label=\"B.bas\";\n"
                "    subgraph cluster_recursion_3 {\n" +
                unknown +
                "      r5 [label=\"B1\\nat least 9 bytes\", style=dashed];\n"
                "      r8 [label=\"B4\\nat least 9 bytes\", style=dashed];\n"
                "    }\n"
                "    subgraph cluster_recursion_4 {\n" +
                unknown +
                "      r6 [label=\"B2\\nat least 9 bytes\", style=dashed];\n"
                "      r9 [label=\"B5\\nat least 9 bytes\", style=dashed];\n"
                "    }\n"
                "    subgraph cluster_recursion_5 {\n"
                "      label=\"recursion, depth 3\";\n"
                "      r7 [label=\"B3\\n27 bytes\"];\n"
                "      r10 [label=\"B6\\n27 bytes\"];\n"
                "    }\n"
                "  }\n"
                "  r1 -> r3;\n  r2 -> r4;\n  r3 -> r1;\n  r4 -> r2;\n"
                "  r5 -> r8;\n  r6 -> r9;\n  r7 -> r10;\n  r8 -> r5;\n"
                "  r9 -> r6;\n  r10 -> r7;\n"
                "  r11 -> r1;\n  r11 -> r2;\n  r11 -> r5;\n  r11 -> r6;\n"
                "  r11 -> r7 [color=red, penwidth=2.5];\n"
                "}\n");
  const std::string dot = graphviz();
  if (dot.empty()) GTEST_SKIP() << "dot is not installed";
  testing::TempDir dir;
  expectRenders(dot, dir, run.out);
}

}  // namespace
}  // namespace memtally

namespace memtally {
namespace {

// An unknown name is no routine and is not drawn; the node above it is a
// lower bound all the same, and a value is drawn nowhere either.
TEST(DotReportTest, UnknownNamesAreNotDrawnButMakeTheNodesAboveLowerBounds) {
  MemoryFileSystem files;
  files.add("P.bxp", "A.bas\n");
  files.add("A.bas",
            "Sub Main()\n  Dim t: t = Timer + Led\n  Delay 1\nEnd Sub\n");
  files.add("P.mpp",
            "RAM allocated: 0\nFORMAL PARAMETERS\nLOCAL VARIABLES\n"
            "CODE MEMORY\n");
  files.add("P.mta", "value Led\nstack Delay 4\n");
  const testing::MemoryRun run =
      testing::runInMemory({"--bound", "--dot", "P"}, files);
  EXPECT_EQ(run.out,
            "digraph memtally {\n"
            "  label=\"P.bxp: estimate at least 19 bytes\";\n"
            "  labelloc=t;\n"
            "  node [shape=box];\n"
            "  subgraph cluster_m1 {\n"
            "    label=\"A.bas\";\n"
            "    r1 [label=\"Main\\nat least 19 bytes\", "
            "style=\"bold,dashed\"];\n"
            "  }\n"
            "  x3 [label=\"Delay\\n4 bytes\", style=\"rounded,dashed\"];\n"
            "  r1 -> x3 [color=red, penwidth=2.5];\n"
            "}\n");
}

}  // namespace
}  // namespace memtally
