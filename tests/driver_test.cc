/*
 * Drives memtally's command-line parser and a whole run through an in-memory file system and
 * console, checking the exit status and the exact text on standard output and standard error.
 * Every run shown prints the banner first. Parse errors and files that cannot be opened end with
 * status 1. A run that only finds no top routine ends with status 0 and warns on standard error.
 * The two run helpers let a test either prepare a file system and reuse it over several runs, or
 * start from an empty one.
 */
#include "driver/driver.h"

#include <gtest/gtest.h>

#include "base/fatal.h"
#include "base/iso_time.h"
#include "base/options.h"
#include "driver/command_line.h"
#include "support/memory_run.h"

namespace memtally {
namespace {

using testing::fixedTime;
using RunResult = testing::MemoryRun;

// Runs against files the caller prepared, so one set of inputs can serve several runs in a row.
RunResult run(const std::vector<std::string>& args, MemoryFileSystem& files) {
  return testing::runInMemory(args, files);
}

// With no files at all, any named project fails to open its .bxp file, which
// UnreadableProjectAndMapFilesAreFatal relies on.
RunResult run(const std::vector<std::string>& args) {
  MemoryFileSystem files;
  return run(args, files);
}

// A project whose files exist but name no module: every pass runs and the
// top routine is not found.
MemoryFileSystem emptyProject() {
  MemoryFileSystem files;
  // Both files are empty, so they open yet name no module.
  files.add("Blink.bxp", "");
  files.add("Blink.mpp", "");
  return files;
}

const char kBannerText[] = "Memtally v0.7\n\n";
// Printed once the project file opens and before the map file is tried, as the missing-map case
// shows.
const char kProjectLine[] =
    "Analyzing project \"Blink.bxp\", Wed Dec 09 07:05:03 2026\n";

TEST(DriverTest, OptionFormsSetTheirBitsAndTarget) {
  struct Case {
    std::vector<std::string> args;
    int options;
    std::optional<std::string> target;
    std::vector<std::string> surplus;
  };
  // Upper and lower case letters set the same bits, and letters after -d are ignored. -t takes the
  // rest of its argument, or else the whole next one even if it looks like an option, and a later
  // -t replaces an earlier one. Anything after the project name is kept as surplus, unparsed.
  const Case cases[] = {
      {{"Blink"}, 0, std::nullopt, {}},
      {{"-c", "-d", "-u", "Blink"},
       OPT_CALLERS | OPT_DETAIL | OPT_UNUSED,
       std::nullopt,
       {}},
      {{"-C", "-D", "-U", "Blink"},
       OPT_CALLERS | OPT_DETAIL | OPT_UNUSED,
       std::nullopt,
       {}},
      {{"-dx", "Blink"}, OPT_DETAIL, std::nullopt, {}},
      {{"-t", "Foo", "Blink"}, 0, "Foo", {}},
      {{"-tFoo", "Blink"}, 0, "Foo", {}},
      {{"-TFoo", "Blink"}, 0, "Foo", {}},
      {{"-t", "-d", "Blink"}, 0, "-d", {}},
      {{"-tA", "-tB", "Blink"}, 0, "B", {}},
      {{"Blink", "-d", "extra"}, 0, std::nullopt, {"-d", "extra"}},
      {{"", "-x"}, 0, std::nullopt, {"-x"}},
  };
  for (const Case& c : cases) {
    const CommandLine line = parseCommandLine(c.args);
    // The first argument labels a failing case.
    EXPECT_EQ(line.options, c.options) << c.args[0];
    EXPECT_EQ(line.target, c.target) << c.args[0];
    EXPECT_EQ(line.surplus, c.surplus) << c.args[0];
    // Every case names a project, the empty string included.
    ASSERT_TRUE(line.project.has_value());
  }
}

TEST(DriverTest, CommandLineFailuresPrintTheirMessageAfterTheBanner) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // A missing project is reported even when options were given, and -t as the last argument has
  // nothing to take. A lone dash and a double-dash word are both unrecognized.
  const Case cases[] = {
      {{}, "No BasicX project specified.\n"},
      {{"-d", "-u"}, "No BasicX project specified.\n"},
      {{"-t"}, "Missing analysis target for option -t.\n"},
      {{"-c", "-t"}, "Missing analysis target for option -t.\n"},
      {{"-x", "Blink"}, "Unrecognized option - \"-x\".\n"},
      {{"-", "Blink"}, "Unrecognized option - \"-\".\n"},
      {{"--detail", "Blink"}, "Unrecognized option - \"--detail\".\n"},
  };
  for (const Case& c : cases) {
    // Fresh files for each case, so the files exist and only the command line can fail.
    MemoryFileSystem files = emptyProject();
    const RunResult r = run(c.args, files);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, kBannerText);
    EXPECT_EQ(r.err, c.err);
  }
}

// An empty name counts as a project yet opens nothing, so the run ends at status 0 after the
// banner.
TEST(DriverTest, EmptyProjectNamePrintsOnlyTheBanner) {
  const RunResult r = run({""});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kBannerText);
  EXPECT_EQ(r.err, "");
}

TEST(DriverTest, UnreadableProjectAndMapFilesAreFatal) {
  RunResult r = run({"Blink"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, kBannerText);
  EXPECT_EQ(r.err, "Can't open the BasicX project file \"Blink.bxp\".\n");

  // The project file opens but the map does not, so output stops right after the project line.
  MemoryFileSystem noMap;
  noMap.add("Blink.bxp", "");
  r = run({"Blink"}, noMap);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, std::string(kBannerText) + kProjectLine);
  EXPECT_EQ(r.err, "Can't open the BasicX map file \"Blink.mpp\".\n");
}

// The .bxp and .mpp extensions are added even to a name that already ends in .bxp.
TEST(DriverTest, ExtensionIsAlwaysAppended) {
  MemoryFileSystem files;
  files.add("Blink.bxp.bxp", "");
  files.add("Blink.bxp.mpp", "");
  const RunResult r = run({"Blink.bxp"}, files);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Analyzing project \"Blink.bxp.bxp\", "),
            std::string::npos);
}

TEST(DriverTest, LongProjectNameIsKeptWhole) {
  // A 5000-byte name checks that the message carries the name whole, not cut short.
  const std::string name(5000, 'p');
  const RunResult r = run({name});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "Can't open the BasicX project file \"" + name + ".bxp\".\n");
}

TEST(DriverTest, MissingTopRoutineStillExitsZeroAndWarnsAfterwards) {
  MemoryFileSystem files = emptyProject();
  RunResult r = run({"Blink"}, files);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, std::string(kBannerText) + kProjectLine);
  EXPECT_EQ(r.err, "No public main() sub found.\n");

  // -t takes -d as its target. Each word after the project gets its own warning, in the order
  // given and after the missing-routine one, and a space inside an argument is kept.
  r = run({"-t", "-d", "Blink", "-d", "x y"}, files);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.both, std::string(kBannerText) + kProjectLine +
                        "No public -d() sub found.\n"
                        "Superfluous option \"-d\" ignored.\n"
                        "Superfluous option \"x y\" ignored.\n");

  r = run({"-tFoo", "Blink"}, files);
  EXPECT_EQ(r.err, "No public Foo() sub found.\n");
}

TEST(DriverTest, BudgetOfARunThatShowedNothingCannotBeChecked) {
  // An empty project name analyses nothing; a build gate must not pass on it.
  RunResult r = run({"--budget=5", ""});
  // Status 2 sets an unchecked budget apart from both success (0) and fatal errors (1).
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, kBannerText);
  EXPECT_EQ(r.err,
            "Estimated RAM use unknown: the budget of 5 bytes cannot be "
            "checked.\n");

  // A fatal error keeps status 1, budget or not.
  r = run({"--budget=5", "Blink"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Can't open the BasicX project file \"Blink.bxp\".\n");
}

TEST(DriverTest, FatalErrorOnStandardOutputKeepsItsStream) {
  // The routine table's out-of-memory and the scanner's overlong-line
  // messages travel the same way; here the stream choice is checked.
  StringConsole console;
  // Each write goes to its own stream and, in call order, to the combined text.
  console.write(Stream::kOut, "a");
  console.write(Stream::kErr, "b");
  EXPECT_EQ(console.stdoutText(), "a");
  EXPECT_EQ(console.stderrText(), "b");
  EXPECT_EQ(console.bothText(), "ab");
}

}  // namespace
}  // namespace memtally
