/*
 * Turns memtally's arguments into a CommandLine. parseArguments walks them left to right and sends
 * each argument that begins with "--" (and is longer than two characters) to parseLongOption; any
 * other argument that begins with '-' goes to parseShortOption. The first argument not beginning
 * with '-' becomes the project; the arguments before it are kept as givenOptions and those after
 * it as surplus. Long options take a value either after '=' or from the next argument, through
 * optionValue. Flags go through setFlag, which rejects clashing documents and --fix with a
 * document. --help and --version end the walk early, and every error leaves as FatalError.
 */
#include "driver/command_line.h"

#include "base/chars.h"
#include "base/escape.h"
#include "base/fatal.h"
#include "base/numbers.h"
#include "base/options.h"

namespace memtally {
namespace {

// Returned whole by usageText; each option it lists is one that parseLongOption, setFlag or
// parseShortOption handles.
constexpr char kUsage[] =
    "Usage: memtally [options] project\n"
    "\n"
    "Estimates the RAM a BasicX application needs from its project file\n"
    "project.bxp, the modules it lists and the compiler's map file\n"
    "project.mpp, all read from the current directory.\n"
    "\n"
    "Options, before the project name:\n"
    "  -c              list every routine that is called, with its callers\n"
    "  -d              detailed analysis: each routine reached, its callees, "
    "tasks\n"
    "  -u              list the routines that the estimate did not reach\n"
    "  -t ROUTINE      estimate ROUTINE instead of the whole application "
    "(-tROUTINE)\n"
    "  --budget=BYTES  exit with status 2 unless the estimate is proven "
    "within\n"
    "                  BYTES, every input was read whole and every task "
    "start\n"
    "                  that can run fits its stack array; each reason gets "
    "a\n"
    "                  line on standard error\n"
    "  --path          print the deepest call chain of the estimate and of "
    "each task\n"
    "  --tasks         check every task's stack array against what the task "
    "needs,\n"
    "                  and say what to declare where it is too small\n"
    "  --stack-margin=BYTES|PERCENT%\n"
    "                  add BYTES, or PERCENT of the need rounded up, to every\n"
    "                  task's need in --tasks, --check, --budget and --fix\n"
    "  --fix           rewrite the declaration of every task stack array that "
    "is\n"
    "                  too small, where the line can be written; not with "
    "--json,\n"
    "                  --dot or --html\n"
    "  --bound         count every call, take sizes and depths from the\n"
    "                  annotation file, and say whether each total is a "
    "bound\n"
    "  --annotations=FILE\n"
    "                  read the annotations from FILE instead of project.mta;\n"
    "                  implies --bound\n"
    "  --check         warn where the estimate cannot be trusted, on standard "
    "error\n"
    "  --json          write the analysis as a JSON document instead of the "
    "report\n"
    "  --dot           write the call graph for Graphviz instead of the "
    "report\n"
    "  --html          write one self-contained HTML page instead of the "
    "report\n"
    "  --help          print this help and exit\n"
    "  --version       print the version and exit\n"
    "\n"
    "Exit status: 0 the analysis ran (within the budget, when one is given),\n"
    "1 a fatal error, 2 over the budget or the budget could not be checked:\n"
    "an input not read whole, a task stack too small or unchecked (with\n"
    "--bound, also when the estimate or a task's need is only a lower "
    "bound).\n"
    "\n"
    "The manual tells more: man memtally (memtally.txt in the Windows zip).\n";

// Both parsers end here for any argument they cannot place, including a value-less long option
// written with '=', such as "--path=1".
[[noreturn]] void throwUnrecognized(const std::string& arg) {
  throw FatalError("Unrecognized option - \"" + arg + "\".\n");
}

// Returns the value of the long option args[i]: the text after its '=' at
// `equals`, or else the next argument, whatever it looks like, which is
// then consumed. Throws FatalError with `missing` when there is neither.
std::string optionValue(const std::vector<std::string>& args, size_t& i,
                        size_t equals, const char* missing) {
  // For "--budget=4096" the '=' is at 8, so the value is "4096"; "--budget=" yields an empty
  // value, which each caller checks itself.
  if (equals != std::string::npos) return args[i].substr(equals + 1);
  if (i + 1 >= args.size()) throw FatalError(missing);
  // The next argument is consumed whatever it is, so "--budget --path" reads "--path" as the byte
  // count and fails there.
  return args[++i];
}

// Turns a failed parse into FatalError, quoting the text through escapedText.
StackMargin marginValue(const std::string& text) {
  const std::optional<StackMargin> margin = parseStackMargin(text);
  if (!margin) {
    throw FatalError("Invalid stack margin \"" + escapedText(text) +
                     "\" for option --stack-margin.\n");
  }
  return *margin;
}

// --fix writes files, and a document run's standard output is the
// document only.
void refuseFixWithDocument(const CommandLine& line) {
  // The check runs after every accepted flag, so "--fix --json" and "--json --fix" both fail, on
  // whichever comes second.
  if (line.fix && line.document()) {
    throw FatalError(
        "Option --fix cannot be combined with --json, --dot or --html.\n");
  }
}

// Sets the document that the option `name` asks for; only one of them can
// be written.
void setDocument(std::string_view name, CommandLine& line) {
  // Each call sets only its own flag and then checks the combination, so a repeated "--json
  // --json" passes.
  if (name == "--json") line.json = true;
  if (name == "--dot") line.dot = true;
  if (name == "--html") line.html = true;
  if (line.json && line.dot) {
    throw FatalError("Options --json and --dot cannot be combined.\n");
  }
  // The message names whichever other document is already set; json and dot cannot both be set
  // here, because the check above has already thrown.
  if (line.html && (line.json || line.dot)) {
    throw FatalError(std::string("Options --html and ") +
                     (line.json ? "--json" : "--dot") +
                     " cannot be combined.\n");
  }
}

// Sets the option without a value `name`; false when there is no such
// option.
bool setFlag(std::string_view name, CommandLine& line) {
  // Returns false for any other name, including --help and --version, which parseLongOption
  // handles itself because they end the walk.
  if (name == "--path") {
    line.path = true;
  } else if (name == "--bound") {
    line.bound = true;
  } else if (name == "--tasks") {
    line.tasks = true;
  } else if (name == "--check") {
    line.check = true;
  } else if (name == "--json" || name == "--dot" || name == "--html") {
    setDocument(name, line);
  } else if (name == "--fix") {
    line.fix = true;
  } else {
    return false;
  }
  refuseFixWithDocument(line);
  return true;
}

uint32_t budgetValue(const std::string& text) {
  const std::optional<uint32_t> bytes = parseByteCount(text);
  if (!bytes) {
    throw FatalError("Invalid byte count \"" + escapedText(text) +
                     "\" for option --budget.\n");
  }
  return *bytes;
}

// Handles the long option args[i], consuming its value when it takes one.
// Returns false when the walk over the arguments ends with it.
bool parseLongOption(const std::vector<std::string>& args, size_t& i,
                     CommandLine& line) {
  const std::string& arg = args[i];
  // Splitting at the first '=' lets "--budget=4096" and "--budget 4096" reach the same branch with
  // name "--budget".
  const size_t equals = arg.find('=');
  const std::string_view name = std::string_view(arg).substr(0, equals);
  if (name == "--annotations") {
    line.annotations = optionValue(
        args, i, equals, "Missing file name for option --annotations.\n");
    // Covers both "--annotations=" and an empty next argument.
    if (line.annotations->empty()) {
      throw FatalError("Missing file name for option --annotations.\n");
    }
    // An annotation file switches on bound mode, as --bound would.
    line.bound = true;
    return true;
  }
  if (name == "--budget") {
    line.budget = budgetValue(optionValue(
        args, i, equals, "Missing byte count for option --budget.\n"));
    return true;
  }
  if (name == "--stack-margin") {
    line.stackMargin = marginValue(optionValue(
        args, i, equals, "Missing stack margin for option --stack-margin.\n"));
    return true;
  }
  // The options without a value know no "=VALUE" form.
  if (equals == std::string::npos) {
    if (setFlag(name, line)) return true;
    if (name == "--help") {
      line.help = true;
      // Returning false stops parseArguments before a project is needed, so "--help" alone
      // succeeds.
      return false;
    }
    if (name == "--version") {
      line.version = true;
      return false;
    }
  }
  // Reached for unknown names and for value-less options given an '=', so "--check=yes" is
  // unrecognized.
  throwUnrecognized(arg);
}

// Handles the short option args[i], of which only the second character
// counts, consuming the next argument as the target of a bare -t.
void parseShortOption(const std::vector<std::string>& args, size_t& i,
                      CommandLine& line) {
  const std::string& arg = args[i];
  // Only arg[1], passed through foldCase, picks the option, so "-d" and "-details" both set
  // OPT_DETAIL; a lone "-" gives '\0' and is unrecognized.
  const char letter =
      arg.size() > 1
          ? static_cast<char>(foldCase(static_cast<unsigned char>(arg[1])))
          : '\0';
  switch (letter) {
    case 'c':
      line.options |= OPT_CALLERS;
      break;
    case 'd':
      line.options |= OPT_DETAIL;
      break;
    case 'u':
      line.options |= OPT_UNUSED;
      break;
    case 't':
      // "-tMain" takes "Main" from the same argument; "-t Main" consumes the next argument even
      // when it begins with '-'.
      if (arg.size() > 2) {
        line.target = arg.substr(2);
      } else if (i + 1 < args.size()) {
        line.target = args[++i];
      } else {
        throw FatalError("Missing analysis target for option -t.\n");
      }
      break;
    default:
      throwUnrecognized(arg);
  }
}

}  // namespace

void parseArguments(const std::vector<std::string>& args, CommandLine& line) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An empty argument also ends the walk as the project name, leaving an empty project for the
    // driver to handle.
    if (arg.empty() || arg[0] != '-') {
      // givenOptions copies args before i verbatim, including values consumed by options, such as
      // "Main" after a bare -t.
      line.givenOptions.assign(args.begin(),
                               args.begin() + static_cast<long>(i));
      line.project = arg;
      line.surplus.assign(args.begin() + static_cast<long>(i) + 1, args.end());
      return;
    }
    // A bare "--" has size 2 and goes to parseShortOption, where '-' is unrecognized.
    if (arg.size() > 2 && arg[1] == '-') {
      if (!parseLongOption(args, i, line)) return;
    } else {
      parseShortOption(args, i, line);
    }
  }
  // Reached only when every argument was an option and none of them ended the walk.
  throw FatalError("No BasicX project specified.\n");
}

// Unlike a call to parseArguments, a throw here leaves no partly filled CommandLine with the
// caller.
CommandLine parseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  parseArguments(args, line);
  return line;
}

std::optional<uint32_t> parseByteCount(std::string_view text) {
  return parseCount(text);
}

std::string_view usageText() { return kUsage; }

}  // namespace memtally
