/*
 * Checks parseCommandLine, parseArguments, parseByteCount and usageText by feeding them argument
 * lists and comparing either the resulting CommandLine fields or the FatalError message. failureOf
 * turns a throwing parse into its message, so tables of failing cases can be written as plain
 * argument/message pairs. Most tests loop over an array of cases and tag each expectation with the
 * case's first argument, so a failure can be traced back to its row.
 */
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include "base/fatal.h"
#include "base/options.h"

namespace memtally {
namespace {

// The message parseCommandLine throws for `args`, or "" when it throws none.
std::string failureOf(const std::vector<std::string>& args) {
  // Only FatalError is caught; any other exception escapes and fails the calling test.
  try {
    parseCommandLine(args);
  } catch (const FatalError& error) {
    return error.message();
  }
  return "";
}

// The rules shown here: --help and --version end the reading, a repeated --budget keeps its last
// value, -t takes the next argument whatever it looks like, and after the project name everything
// is surplus. For example, {"--budget=1", "--budget=9", "R"} gives budget 9 because the second
// value overwrites the first.
TEST(CommandLineTest, LongOptionsAreReadOnlyBeforeTheProjectAndOutsideMinusT) {
  struct Case {
    std::vector<std::string> args;
    bool help;
    bool version;
    std::optional<uint32_t> budget;
    std::optional<std::string> project;
    std::optional<std::string> target;
    std::vector<std::string> surplus;
  };
  // In these rows {} means an empty optional or an empty surplus vector, so each row states the
  // whole expected result and not just the fields it is about.
  const Case cases[] = {
      {{"--help"}, true, false, {}, {}, {}, {}},
      {{"--version"}, false, true, {}, {}, {}, {}},
      // Nothing after --help or --version is looked at.
      {{"--help", "-x", "--bogus"}, true, false, {}, {}, {}, {}},
      {{"-d", "--version", "Blink"}, false, true, {}, {}, {}, {}},
      {{"--budget=400", "Robot"}, false, false, 400, "Robot", {}, {}},
      {{"--budget", "400", "Robot"}, false, false, 400, "Robot", {}, {}},
      {{"--budget=1", "--budget=9", "R"}, false, false, 9, "R", {}, {}},
      // -t takes the next argument whatever it looks like.
      {{"-t", "--help", "Blink"}, false, false, {}, "Blink", "--help", {}},
      {{"-t", "--budget=x", "B"}, false, false, {}, "B", "--budget=x", {}},
      // After the project name everything is surplus.
      {{"Blink", "--help", "--budget=x"},
       false,
       false,
       {},
       "Blink",
       {},
       {"--help", "--budget=x"}},
  };
  // Every row has at least one argument, so c.args[0] is in range; it is not unique, though
  // ("--help" and "-t" each start two rows).
  for (const Case& c : cases) {
    const CommandLine line = parseCommandLine(c.args);
    EXPECT_EQ(line.help, c.help) << c.args[0];
    EXPECT_EQ(line.version, c.version) << c.args[0];
    EXPECT_EQ(line.budget, c.budget) << c.args[0];
    EXPECT_EQ(line.project, c.project) << c.args[0];
    EXPECT_EQ(line.target, c.target) << c.args[0];
    EXPECT_EQ(line.surplus, c.surplus) << c.args[0];
  }
}

// -d, -C and -ux together must set exactly the three flags OR'ed below, "-tMain" gives the target
// with no space, and the long options between them do not disturb them.
TEST(CommandLineTest, ShortOptionsKeepTheirMeaningBesideLongOnes) {
  const CommandLine line = parseCommandLine(
      {"-d", "--budget=50", "--check", "-C", "-tMain", "--path", "-ux", "B"});
  EXPECT_EQ(line.options, OPT_DETAIL | OPT_CALLERS | OPT_UNUSED);
  EXPECT_EQ(line.target, "Main");
  EXPECT_EQ(line.budget, 50u);
  EXPECT_TRUE(line.path);
  EXPECT_TRUE(line.check);
  // Here --path comes after the project B, so it is surplus and sets neither path nor check.
  const CommandLine plain = parseCommandLine({"-d", "B", "--path"});
  EXPECT_FALSE(plain.path);
  EXPECT_FALSE(plain.check);
}

// Each row must fail with exactly its message, which includes the quoted value and the trailing
// newline.
TEST(CommandLineTest, MalformedLongOptionsFailWithTheirMessage) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The value is quoted as given, so leading and trailing spaces, signs, hex and exponent forms
  // all show in the message unchanged.
  const auto invalid = [](const std::string& value) {
    return "Invalid byte count \"" + value + "\" for option --budget.\n";
  };
  // The rows cover zero, signs, spaces, hex, exponents and values past 4294967295, all refused.
  // "--budget Robot" takes Robot as the value, and a bad later --budget fails even after a good
  // one. The last row parses its options but lacks a project.
  const Case cases[] = {
      {{"--budget"}, "Missing byte count for option --budget.\n"},
      {{"-d", "--budget"}, "Missing byte count for option --budget.\n"},
      {{"--budget=", "B"}, invalid("")},
      {{"--budget=0", "B"}, invalid("0")},
      {{"--budget=-1", "B"}, invalid("-1")},
      {{"--budget=+5", "B"}, invalid("+5")},
      {{"--budget= 5", "B"}, invalid(" 5")},
      {{"--budget=5 ", "B"}, invalid("5 ")},
      {{"--budget=0x10", "B"}, invalid("0x10")},
      {{"--budget=4294967296", "B"}, invalid("4294967296")},
      {{"--budget=99999999999999999999", "B"}, invalid("99999999999999999999")},
      {{"--budget=1e3", "B"}, invalid("1e3")},
      // The next argument is the value, even the project name.
      {{"--budget", "Robot"}, invalid("Robot")},
      {{"--budget=5", "--budget=x", "B"}, invalid("x")},
      // Unknown long options, "--" alone and values where none belong.
      {{"--", "B"}, "Unrecognized option - \"--\".\n"},
      {{"---", "B"}, "Unrecognized option - \"---\".\n"},
      {{"--detail", "B"}, "Unrecognized option - \"--detail\".\n"},
      {{"--he", "B"}, "Unrecognized option - \"--he\".\n"},
      {{"--HELP", "B"}, "Unrecognized option - \"--HELP\".\n"},
      {{"--help=yes", "B"}, "Unrecognized option - \"--help=yes\".\n"},
      {{"--version=1", "B"}, "Unrecognized option - \"--version=1\".\n"},
      {{"--budgets=5", "B"}, "Unrecognized option - \"--budgets=5\".\n"},
      {{"--path=yes", "B"}, "Unrecognized option - \"--path=yes\".\n"},
      // A long option seen earlier does not let an unknown one pass.
      {{"--path", "--check", "--pth", "B"},
       "Unrecognized option - \"--pth\".\n"},
      {{"--check=", "B"}, "Unrecognized option - \"--check=\".\n"},
      {{"--bound=yes", "B"}, "Unrecognized option - \"--bound=yes\".\n"},
      {{"--annotations"}, "Missing file name for option --annotations.\n"},
      {{"--annotations=", "B"},
       "Missing file name for option --annotations.\n"},
      // Options without a project still need one.
      {{"--budget=5"}, "No BasicX project specified.\n"},
  };
  // An empty result from failureOf means nothing was thrown, so a wrongly accepted case shows up
  // as a mismatch against a non-empty message.
  for (const Case& c : cases) {
    EXPECT_EQ(failureOf(c.args), c.message) << c.args[0];
  }
}

// givenOptions keeps the options exactly as typed before the project, with "40" as its own
// element; "x" after B is left out. Two document formats are refused, and the message names --html
// first whatever the order on the command line.
TEST(CommandLineTest, OneDocumentAtMostAndTheOptionsGivenAreKept) {
  const CommandLine line =
      parseCommandLine({"--html", "-d", "--budget", "40", "B", "x"});
  EXPECT_TRUE(line.html);
  EXPECT_TRUE(line.document());
  EXPECT_EQ(line.givenOptions,
            (std::vector<std::string>{"--html", "-d", "--budget", "40"}));
  EXPECT_EQ(parseCommandLine({"B"}).givenOptions, std::vector<std::string>{});
  EXPECT_EQ(failureOf({"--html", "--dot", "B"}),
            "Options --html and --dot cannot be combined.\n");
  EXPECT_EQ(failureOf({"--json", "--html", "B"}),
            "Options --html and --json cannot be combined.\n");
  EXPECT_EQ(failureOf({"--html=yes", "B"}),
            "Unrecognized option - \"--html=yes\".\n");
}

// parseArguments fills a caller-owned CommandLine, so the fields set before a FatalError can still
// be checked. For example, "--annotations Blink" takes Blink as the file name, which leaves no
// project.
TEST(CommandLineTest, AnnotationsImplyBoundModeAndTakeTheNextArgument) {
  struct Case {
    std::vector<std::string> args;
    bool bound;
    std::optional<std::string> annotations;
    std::optional<std::string> project;
  };
  const Case cases[] = {
      {{"Blink"}, false, {}, "Blink"},
      {{"--bound", "Blink"}, true, {}, "Blink"},
      {{"--annotations=x.mta", "Blink"}, true, "x.mta", "Blink"},
      {{"--annotations", "Blink"}, true, "Blink", {}},
      {{"--annotations", "a.mta", "--annotations=b.mta", "B"},
       true,
       "b.mta",
       "B"},
      {{"Blink", "--bound"}, false, {}, "Blink"},
  };
  for (const Case& c : cases) {
    // The CommandLine starts default-constructed: bound false, no annotations, no project.
    CommandLine line;
    try {
      // Any FatalError is swallowed on purpose; only the state reached before it matters here.
      parseArguments(c.args, line);
    } catch (const FatalError&) {
    }
    EXPECT_EQ(line.bound, c.bound) << c.args[0];
    EXPECT_EQ(line.annotations, c.annotations) << c.args[0];
    EXPECT_EQ(line.project, c.project) << c.args[0];
  }
}

// A margin is either bytes or a percentage, and the last one given wins: "10%" and then "25%"
// gives percent 25. --fix after the project is surplus and stays false. --fix is refused beside
// any document option, in either order.
TEST(CommandLineTest, StackMarginTakesBytesOrAPercentageAndFixNoDocument) {
  const CommandLine bytes =
      parseCommandLine({"--stack-margin=16", "--fix", "Blink"});
  EXPECT_EQ(bytes.stackMargin.kind, StackMargin::Kind::kBytes);
  EXPECT_EQ(bytes.stackMargin.value, 16u);
  EXPECT_TRUE(bytes.fix);
  const CommandLine share =
      parseCommandLine({"--stack-margin", "10%", "--stack-margin=25%", "B"});
  EXPECT_EQ(share.stackMargin.kind, StackMargin::Kind::kPercent);
  EXPECT_EQ(share.stackMargin.value, 25u);
  EXPECT_FALSE(share.fix);
  const CommandLine none = parseCommandLine({"Blink", "--fix"});
  EXPECT_FALSE(none.stackMargin.given());
  EXPECT_FALSE(none.fix);
  const auto invalid = [](const std::string& value) {
    return "Invalid stack margin \"" + value +
           "\" for option --stack-margin.\n";
  };
  const std::string refused =
      "Option --fix cannot be combined with --json, --dot or --html.\n";
  // Values with an empty number, a doubled %, a sign, a fraction or an overflow are refused, and
  // so is a following project name taken as the value.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--stack-margin"}, "Missing stack margin for option --stack-margin.\n"},
      {{"--stack-margin=", "B"}, invalid("")},
      {{"--stack-margin=%", "B"}, invalid("%")},
      {{"--stack-margin=10%%", "B"}, invalid("10%%")},
      {{"--stack-margin=-1", "B"}, invalid("-1")},
      {{"--stack-margin=4294967296", "B"}, invalid("4294967296")},
      {{"--stack-margin=1.5%", "B"}, invalid("1.5%")},
      {{"--stack-margin", "Blink"}, invalid("Blink")},
      {{"--fix", "--json", "B"}, refused},
      {{"--dot", "--fix", "B"}, refused},
      {{"--fix", "--html", "B"}, refused},
      {{"--html", "--fix", "B"}, refused},
      {{"--fix=yes", "B"}, "Unrecognized option - \"--fix=yes\".\n"},
  };
  for (const auto& [args, message] : cases) {
    EXPECT_EQ(failureOf(args), message) << args[0];
  }
}

// Leading zeros are allowed ("0400" is 400), but the value must be from 1 to 4294967295; any
// non-digit byte, sign or trailing newline gives nullopt.
TEST(CommandLineTest, ByteCountIsDecimalFromOneTo2To32Minus1) {
  EXPECT_EQ(parseByteCount("1"), 1u);
  EXPECT_EQ(parseByteCount("0400"), 400u);
  EXPECT_EQ(parseByteCount("4294967295"), 4294967295u);
  EXPECT_EQ(parseByteCount("00004294967295"), 4294967295u);
  for (const char* bad : {"", "0", "000", "4294967296", "18446744073709551617",
                          "-0", "12a", "\xd9\xa1", "1\n"}) {
    EXPECT_EQ(parseByteCount(bad), std::nullopt) << bad;
  }
}

// Each option must appear with its two-space indent and trailing space or argument, so a bare
// substring match elsewhere in the text does not count.
TEST(CommandLineTest, UsageNamesEveryOptionAndTheManual) {
  const std::string usage(usageText());
  EXPECT_EQ(usage.rfind("Usage: memtally [options] project\n", 0), 0u);
  for (const char* option :
       {"  -c ", "  -d ", "  -u ", "  -t ROUTINE ", "  --budget=BYTES ",
        "  --path ", "  --check ", "  --stack-margin=BYTES|PERCENT%",
        "  --fix ", "  --html ", "  --help ", "  --version ", "man memtally"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
  // Every line fits an 80-column terminal.
  size_t start = 0;
  // The ASSERT also requires the text to end with '\n', because a last line without one would make
  // find return npos.
  while (start < usage.size()) {
    const size_t end = usage.find('\n', start);
    ASSERT_NE(end, std::string::npos);
    // end - start leaves out the newline, so 79 counts visible characters only.
    EXPECT_LE(end - start, 79u) << usage.substr(start, end - start);
    start = end + 1;
  }
}

}  // namespace
}  // namespace memtally
