/*
 * Tests how a calltask line is recognized and split into its quoted name and the text after it,
 * and how CallRecorder turns one such line into a TaskStart and, where needed, a warning. The
 * first test feeds isTaskLine and parseTaskLine a table of lines. The fixture reads a small module
 * through LineReader and ModuleLines, steps to its second logical line, and passes the parsed line
 * to startTask. Every record call writes into the one CallRecords built over the fixture's tables,
 * so starts and warnings pile up across the calls of a test.
 */
#include "scan/call_recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace memtally {
namespace {

// Only lines that begin with the keyword count, in any letter case; a longer word such as
// calltaskx still counts, while a split keyword, a shortened one or a letter before it does not.
// Without a closing quote there is no quoted name, the quote stays in rest and the name is empty.
// Without any quote the name is the rest up to its comma, or all of it.
TEST(CallRecorderTest, TaskLinesAreReadUpToTheirRoutineName) {
  struct Case {
    const char* line;
    bool task;
    const char* quoted;  // null: none
    const char* rest;
    const char* name;
  };
  const Case cases[] = {
      {"CallTask \"Worker\", Stack", true, "Worker", ", Stack", "Worker"},
      {"calltask Monitor, S3", true, nullptr, "Monitor, S3", "Monitor"},
      {"CALLTASK Lib.Pump", true, nullptr, "Lib.Pump", "Lib.Pump"},
      {"CallTask \"Spare, Stack", true, nullptr, "\"Spare, Stack", ""},
      {"CallTask \"\", S", true, "", ", S", ""},
      {"calltaskx \"Helper\"", true, "Helper", "", "Helper"},
      {"CallTask", true, nullptr, "", ""},
      {"Call Task \"X\"", false, nullptr, "", ""},
      {"CallTas \"X\"", false, nullptr, "", ""},
      {"xcalltask \"X\"", false, nullptr, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isTaskLine(c.line), c.task) << c.line;
    if (!c.task) continue;
    const TaskLine task = parseTaskLine(c.line);
    EXPECT_EQ(task.text, c.line);
    EXPECT_EQ(task.quoted.has_value(), c.quoted != nullptr) << c.line;
    // The guard keeps a wrong has_value from also dereferencing an empty optional; that mismatch
    // is already reported above.
    if (task.quoted && c.quoted != nullptr) {
      EXPECT_EQ(*task.quoted, c.quoted) << c.line;
    }
    EXPECT_EQ(task.rest, c.rest) << c.line;
    EXPECT_EQ(task.name(), c.name) << c.line;
  }
}

// One module's calltask line, recorded as the calls passes record it.
class TaskStartTest : public ::testing::Test {
 protected:
  // Records the calltask line that is the second logical line of `text`,
  // starting `task`.
  void record(const std::string& text, RoutineEntry* task) {
    LineReader source(text);
    ModuleLines lines(source, "M.bas");
    LogicalLine line;
    ASSERT_TRUE(lines.next(&line));
    ASSERT_TRUE(lines.next(&line));
    // The 2 is the module number that each start carries, checked later as starts_[0].module.
    CallRecorder recorder(lines, {"M.bas", 2}, qualifiers_, 0, records_);
    recorder.startTask(parseTaskLine(line.text), nullptr, task);
  }

  RoutineTable table_;
  CallSites sites_;
  std::vector<TaskStart> starts_;
  WarningLog warnings_;
  AmbiguousNames ambiguous_;
  ModuleQualifiers qualifiers_;
  // Declared after the tables it is built from, so those are constructed first.
  CallRecords records_{table_, sites_, starts_, warnings_, ambiguous_};
};

TEST_F(TaskStartTest, StackArgumentIsAnIdentifierAfterTheNameAlone) {
  const std::pair<const char*, const char*> cases[] = {
      {", Stk", "Stk"},      {" ,  Mod.Stk ' note", "Mod.Stk"},
      {", Stk(1)", nullptr}, {", Stk + 1", nullptr},
      {"", nullptr},         {", 3", nullptr},
      {" Stk", nullptr},
  };
  for (const auto& [after, argument] : cases) {
    record(std::string("Sub A()\n  CallTask \"B\"") + after + "\n", nullptr);
    ASSERT_FALSE(starts_.empty());
    // starts_ is never cleared between record calls, so the newest start is the last element.
    const TaskStart& start = starts_.back();
    EXPECT_EQ(start.stackArgument.has_value(), argument != nullptr) << after;
    if (start.stackArgument && argument != nullptr) {
      EXPECT_EQ(*start.stackArgument, argument) << after;
    }
  }
}

TEST_F(TaskStartTest, StartedTaskIsMarkedAndAMissingOneWarnedAbout) {
  RoutineEntry* worker = lookupOrAddRoutine(table_, "M", "Worker", true);
  record("Sub A()\n  CallTask Worker, S\n", worker);
  EXPECT_EQ(worker->flags & ROUTINE_TASK, ROUTINE_TASK);
  // A quoted name continued over lines shows on one line.
  record("Sub A()\n  CallTask \"Lo _\nng\", S\n", nullptr);
  record("Sub A()\n  CallTask Nowhere\n", nullptr);
  ASSERT_EQ(starts_.size(), 3u);
  EXPECT_EQ(starts_[0].written, "Worker");
  EXPECT_FALSE(starts_[0].name.has_value());
  EXPECT_EQ(starts_[0].task, worker);
  EXPECT_EQ(starts_[0].module, 2u);
  EXPECT_EQ(starts_[0].place.line, 2u);
  EXPECT_EQ(starts_[0].place.column, 3u);
  EXPECT_EQ(starts_[1].name, "Lo   ng");
  EXPECT_EQ(starts_[1].written, "Lo   ng");
  std::vector<std::string> messages;
  for (const Warning& warning : warnings_.ordered()) {
    EXPECT_EQ(warning.kind, WarningKind::kTaskElsewhere);
    messages.push_back(warning.message);
  }
  EXPECT_EQ(messages,
            (std::vector<std::string>{
                "calltask starts Lo   ng, which is not a routine of this "
                "module; its stack is not estimated",
                "calltask without a quoted routine name; no task is "
                "estimated"}));
}

}  // namespace
}  // namespace memtally
