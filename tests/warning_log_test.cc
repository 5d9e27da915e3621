#include "base/warning_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace memtally {
namespace {

Warning at(WarningSource source, size_t module, const char* file, uint32_t line,
           const char* message) {
  Warning warning;
  warning.source = source;
  warning.module = module;
  warning.file = file;
  warning.line = line;
  warning.message = message;
  return warning;
}

std::string printed(const WarningLog& log) {
  std::string text;
  for (const Warning& warning : log.ordered()) text += formatWarning(warning);
  return text;
}

TEST(WarningLogTest, WarningsComeBySourceThenModuleThenLineWithoutRepeats) {
  WarningLog log;
  // Added as the passes find them: computation, map, modules of both
  // passes (the second pass repeats the first), project.
  log.add(at(WarningSource::kComputation, 0, "B.bas", 9, "z first"));
  log.add(at(WarningSource::kComputation, 0, "A.bas", 2, "z second"));
  log.add(at(WarningSource::kMap, 0, "P.mpp", 12, "map 12"));
  log.add(at(WarningSource::kMap, 0, "P.mpp", 0, "map whole"));
  log.add(at(WarningSource::kModule, 1, "B.bas", 3, "b 3"));
  log.add(at(WarningSource::kModule, 0, "A.bas", 7, "a 7"));
  log.add(at(WarningSource::kModule, 0, "A.bas", 1, "a 1"));
  log.add(at(WarningSource::kModule, 0, "A.bas", 7, "a 7"));
  log.add(at(WarningSource::kModule, 1, "B.bas", 3, "b 3 again"));
  log.add(at(WarningSource::kProject, 0, "P.bxp", 4, "project 4"));
  log.add(at(WarningSource::kProject, 0, "P.bxp", 2, "project 2"));
  // A module listed twice repeats its warnings at a later position.
  log.add(at(WarningSource::kModule, 2, "A.bas", 1, "a 1"));
  EXPECT_EQ(printed(log),
            "P.bxp:2:1: warning: project 2\n"
            "P.bxp:4:1: warning: project 4\n"
            "A.bas:1:1: warning: a 1\n"
            "A.bas:7:1: warning: a 7\n"
            "B.bas:3:1: warning: b 3\n"
            "B.bas:3:1: warning: b 3 again\n"
            "P.mpp: warning: map whole\n"
            "P.mpp:12:1: warning: map 12\n"
            "B.bas:9:1: warning: z first\n"
            "A.bas:2:1: warning: z second\n");
}

// A module of one enormous line is cut into millions of pieces, each
// warned about at line 1: the log must hold the warning once, not once per
// piece until it is printed.
TEST(WarningLogTest, RepeatsAreDroppedAsTheyAreRecorded) {
  WarningLog log;
  for (int i = 0; i < 100000; ++i) {
    log.add(at(WarningSource::kModule, 0, "A.bas", 1, "line too long"));
  }
  // Of the same words at the same place, the one printed first stands.
  log.add(at(WarningSource::kProject, 0, "A.bas", 1, "line too long"));
  EXPECT_EQ(log.size(), 1u);
  EXPECT_EQ(log.ordered()[0].get().source, WarningSource::kProject);
}

// A run that never reads its warnings whole makes no index of them; the
// first reader gets what an index made at every warning would have kept.
TEST(WarningLogTest, TheIndexIsMadeByTheFirstReaderWithTheSameResult) {
  struct Case {
    const char* name;
    std::vector<Warning> added;
    std::string printed;
  };
  const Case cases[] = {
      {"a repeat later, from a source printed earlier, takes its place",
       {at(WarningSource::kMap, 0, "A.bas", 3, "same"),
        at(WarningSource::kMap, 0, "P.mpp", 1, "other"),
        at(WarningSource::kModule, 1, "A.bas", 3, "same")},
       "A.bas:3:1: warning: same\nP.mpp:1:1: warning: other\n"},
      {"repeats kept apart by others, each printed once",
       {at(WarningSource::kModule, 0, "A.bas", 2, "two"),
        at(WarningSource::kModule, 0, "A.bas", 1, "one"),
        at(WarningSource::kModule, 0, "A.bas", 2, "two"),
        at(WarningSource::kModule, 0, "A.bas", 1, "one")},
       "A.bas:1:1: warning: one\nA.bas:2:1: warning: two\n"},
      {"a repeat just after another merges at once",
       {at(WarningSource::kComputation, 0, "A.bas", 4, "x"),
        at(WarningSource::kModule, 0, "A.bas", 4, "x"),
        at(WarningSource::kComputation, 0, "A.bas", 4, "x")},
       "A.bas:4:1: warning: x\n"},
      {"a line end in a message is a blank, also when comparing",
       {at(WarningSource::kModule, 0, "A.bas", 5, "a\nb"),
        at(WarningSource::kModule, 0, "A.bas", 5, "a b")},
       "A.bas:5:1: warning: a b\n"},
  };
  for (const Case& c : cases) {
    WarningLog lazy;
    WarningLog eager;
    // Reading an empty log makes the index before anything is added.
    EXPECT_EQ(eager.size(), 0u);
    for (const Warning& warning : c.added) {
      lazy.add(warning);
      eager.add(warning);
    }
    EXPECT_FALSE(lazy.indexed()) << c.name;
    EXPECT_TRUE(eager.indexed()) << c.name;
    EXPECT_EQ(printed(lazy), c.printed) << c.name;
    EXPECT_TRUE(lazy.indexed()) << c.name;
    EXPECT_EQ(printed(eager), c.printed) << c.name;
    for (size_t i = 0; i < lazy.size(); ++i) {
      EXPECT_EQ(lazy.ordered()[i].get().source, eager.ordered()[i].get().source)
          << c.name;
    }
  }
}

// The reading problems are read in every run: without one, no index.
TEST(WarningLogTest, ReadingProblemsAreFoundWithoutAnIndexWhenThereAreNone) {
  WarningLog log;
  for (uint32_t line = 1; line <= 1000; ++line) {
    log.add(at(WarningSource::kMap, 0, "P.mpp", line, "unknown routine"));
  }
  EXPECT_TRUE(log.readingProblems().empty());
  EXPECT_FALSE(log.indexed());

  // A repeat from a source that is no reading problem's does not make one
  // of it; one from a reading problem's source printed first does.
  Warning cut = at(WarningSource::kAnnotations, 0, "A.bas", 1, "cut");
  cut.kind = WarningKind::kLineCut;
  log.add(cut);
  EXPECT_TRUE(log.readingProblems().empty());
  cut.source = WarningSource::kModule;
  log.add(at(WarningSource::kMap, 0, "P.mpp", 1, "unknown routine"));
  log.add(cut);
  const WarningLog::Listing problems = log.readingProblems();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].get().source, WarningSource::kModule);
  EXPECT_TRUE(log.indexed());
  EXPECT_EQ(log.size(), 1001u);
}

TEST(WarningLogTest, KindNamesAreTheDocumentsNames) {
  EXPECT_EQ(warningKindName(WarningKind::kRecursion), "recursion");
  EXPECT_EQ(warningKindName(WarningKind::kQualifiedCall), "qualified-call");
  EXPECT_EQ(warningKindName(WarningKind::kTaskElsewhere), "task-elsewhere");
  EXPECT_EQ(warningKindName(WarningKind::kMissingEnd), "missing-end");
  EXPECT_EQ(warningKindName(WarningKind::kNestedDefinition),
            "nested-definition");
  EXPECT_EQ(warningKindName(WarningKind::kUnknownMapRoutine),
            "unknown-map-routine");
  EXPECT_EQ(warningKindName(WarningKind::kMainFromTask), "main-from-task");
  EXPECT_EQ(warningKindName(WarningKind::kLineCut), "line-cut");
  EXPECT_EQ(warningKindName(WarningKind::kWrapAround), "wrap-around");
  EXPECT_EQ(warningKindName(WarningKind::kTextEndsEarly), "text-ends-early");
  EXPECT_EQ(warningKindName(WarningKind::kMapIncomplete), "map-incomplete");
  EXPECT_EQ(warningKindName(WarningKind::kMapSplit), "map-split");
  EXPECT_EQ(warningKindName(WarningKind::kNumberTooLarge), "number-too-large");
  EXPECT_EQ(warningKindName(WarningKind::kModuleName), "module-name");
}

}  // namespace
}  // namespace memtally
