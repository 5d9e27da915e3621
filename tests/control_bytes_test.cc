// Names with control bytes, and bytes that are no UTF-8, in every output of
// the long options: each quotes them escaped, so that no name can send an
// escape sequence to the terminal, while the messages of the short options'
// runs keep every byte.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/memory_run.h"

namespace memtally {
namespace {

using testing::MemoryRun;
using testing::runInMemory;

constexpr char kMap[] =
    "RAM allocated: 0\nFORMAL PARAMETERS\nLOCAL VARIABLES\nCODE MEMORY\n";

// A part of a name as a file holds it and as the long options show it.
struct Name {
  const char* what;
  std::string raw;
  std::string shown;
};

const std::vector<Name>& names() {
  static const std::vector<Name> kNames = {
      {"screen cleared", "\x1b[2J", "\\x1b[2J"},
      {"terminal title set", "\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
      {"other control bytes and DEL", "a\x01\x1f\x7f", "a\\x01\\x1f\\x7f"},
      {"UTF-16 byte-order mark", "\xff\xfe", "\\xff\\xfe"},
      {"C1 control sequence introducer",
       "\xc2\x9b"
       "2J",
       "\\xc2\\x9b2J"},
      {"a UTF-8 letter stands", "Caf\xc3\xa9", "Caf\xc3\xa9"},
  };
  return kNames;
}

// The lines of `text` that hold `marker`.
std::string linesWith(std::string_view text, std::string_view marker) {
  std::string lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    if (line.find(marker) != std::string_view::npos) {
      lines.append(line).push_back('\n');
    }
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Expects `text` to quote the name as shown, and never with its raw bytes.
void expectShown(const std::string& text, const Name& name,
                 const std::string& shown) {
  EXPECT_NE(text.find(shown), std::string::npos) << name.what << "\n" << text;
  if (name.raw != name.shown) {
    EXPECT_EQ(text.find(name.raw), std::string::npos) << name.what;
  }
}

// A project listing A.bas, which defines Main, and a module whose file
// name holds the name, missing.
MemoryFileSystem missingModule(const Name& name) {
  MemoryFileSystem files;
  files.add("P.bxp", "A.bas\nM" + name.raw + ".bas\n");
  files.add("A.bas", "Sub Main()\nEnd Sub\n");
  files.add("P.mpp", kMap);
  return files;
}

// A project whose one module's file name holds the name: Main starts a
// task on a stack array too small for it.
MemoryFileSystem taskModule(const Name& name) {
  MemoryFileSystem files;
  files.add("P.bxp", "M" + name.raw + ".bas\n");
  files.add("M" + name.raw + ".bas",
            "Public S(1 To 4) As Byte\nSub Main()\n  CallTask \"T\", S\n"
            "End Sub\nSub T()\nEnd Sub\n");
  files.add("P.mpp", kMap);
  return files;
}

TEST(ControlBytesTest, CheckWarningsEscapeWhileTheModuleMessageKeepsItsBytes) {
  for (const Name& name : names()) {
    MemoryFileSystem files = missingModule(name);
    const MemoryRun run = runInMemory({"--check", "P"}, files);
    expectShown(linesWith(run.err, "warning:"), name,
                "P.bxp:2:1: warning: the module \"M" + name.shown +
                    ".bas\" could not be opened");
    EXPECT_NE(run.err.find("Can't open the BasicX module \"M" + name.raw +
                           ".bas\".\n"),
              std::string::npos)
        << name.what;
  }
}

TEST(ControlBytesTest, TheGateLinesEscape) {
  for (const Name& name : names()) {
    MemoryFileSystem files = missingModule(name);
    const MemoryRun run = runInMemory({"--budget=100", "P"}, files);
    EXPECT_EQ(run.status, 2);
    expectShown(linesWith(run.err, "cannot be checked"), name,
                "P.bxp:2:1: The estimate cannot be checked: the module \"M" +
                    name.shown + ".bas\" could not be opened");
  }
}

TEST(ControlBytesTest, TaskStacksEscape) {
  for (const Name& name : names()) {
    MemoryFileSystem files = taskModule(name);
    const MemoryRun run = runInMemory({"--tasks", "P"}, files);
    const std::string tasks = run.out.substr(run.out.find("Task stacks:"));
    expectShown(tasks, name, "M" + name.shown + ".T ");
    expectShown(tasks, name, "M" + name.shown + ".bas:1 ");
  }
}

TEST(ControlBytesTest, CallChainsEscape) {
  for (const Name& name : names()) {
    MemoryFileSystem files = taskModule(name);
    const MemoryRun run = runInMemory({"--path", "P"}, files);
    const std::string chains = run.out.substr(run.out.find("Deepest"));
    expectShown(chains, name, "Deepest call chain from M" + name.shown);
  }
}

TEST(ControlBytesTest, BoundModesLineEscapesTheAnnotationFile) {
  for (const Name& name : names()) {
    MemoryFileSystem files;
    files.add("P.bxp", "A.bas\n");
    files.add("A.bas", "Sub Main()\n  Call Delay(1)\nEnd Sub\n");
    files.add("P.mpp", kMap);
    files.add("N" + name.raw + ".mta", "stack Delay 4\n");
    const MemoryRun run =
        runInMemory({"--annotations=N" + name.raw + ".mta", "P"}, files);
    expectShown(linesWith(run.out, "This total"), name,
                "given the annotations of N" + name.shown + ".mta.\n");
  }
}

TEST(ControlBytesTest, AnnotationErrorsEscapeTheFileAndTheLine) {
  for (const Name& name : names()) {
    MemoryFileSystem files = missingModule(name);
    files.add("N" + name.raw + ".mta", "stack X" + name.raw + "Y 5\n");
    const MemoryRun run =
        runInMemory({"--annotations=N" + name.raw + ".mta", "P"}, files);
    EXPECT_EQ(run.status, 1);
    expectShown(linesWith(run.err, "error:"), name,
                "N" + name.shown + ".mta:1:7: error: ");
    expectShown(linesWith(run.err, "error:"), name, "X" + name.shown + "Y");
    // A file that cannot be opened is named escaped too.
    const MemoryRun missing =
        runInMemory({"--annotations=Z" + name.raw, "P"}, files);
    expectShown(linesWith(missing.err, "annotation file"), name,
                "Can't open the annotation file \"Z" + name.shown + "\"");
  }
}

TEST(ControlBytesTest, FixLinesEscape) {
  for (const Name& name : names()) {
    MemoryFileSystem files = taskModule(name);
    const MemoryRun run = runInMemory({"--fix", "P"}, files);
    const std::string fixed = run.out.substr(run.out.find("Fixing"));
    expectShown(fixed, name, "M" + name.shown + ".bas:1: S: 1 To 4 -> 1 To ");
  }
}

TEST(ControlBytesTest, OptionValuesAreQuotedEscaped) {
  for (const Name& name : names()) {
    MemoryFileSystem files = taskModule(name);
    const MemoryRun margin =
        runInMemory({"--stack-margin=" + name.raw, "P"}, files);
    EXPECT_EQ(margin.status, 1);
    expectShown(margin.err, name,
                "Invalid stack margin \"" + name.shown +
                    "\" for option --stack-margin.\n");
    const MemoryRun budget = runInMemory({"--budget=" + name.raw, "P"}, files);
    expectShown(
        budget.err, name,
        "Invalid byte count \"" + name.shown + "\" for option --budget.\n");
  }
}

// The documents have escapes of their own: neither holds a control byte
// but the line feeds that end its lines.
TEST(ControlBytesTest, DocumentsHoldNoControlByte) {
  for (const Name& name : names()) {
    for (const char* option : {"--json", "--dot"}) {
      MemoryFileSystem files = taskModule(name);
      const MemoryRun run = runInMemory({option, "-u", "P"}, files);
      ASSERT_FALSE(run.out.empty()) << name.what << " " << option;
      for (const char c : run.out) {
        const unsigned char byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(byte == '\n' || (byte >= 0x20 && byte != 0x7F))
            << name.what << " " << option << ": byte " << int{byte};
      }
    }
  }
}

// The short options' runs print names as the files hold them.
TEST(ControlBytesTest, ShortOptionRunsKeepEveryByte) {
  for (const Name& name : names()) {
    MemoryFileSystem files = taskModule(name);
    const MemoryRun run = runInMemory({"-d", "-u", "-c", "P"}, files);
    EXPECT_NE(run.out.find("  Module: \"M" + name.raw + ".bas\"\n"),
              std::string::npos)
        << name.what;
    EXPECT_NE(run.out.find("M" + name.raw + ".T"), std::string::npos)
        << name.what;
    if (name.raw != name.shown) {
      EXPECT_EQ(run.out.find(name.shown), std::string::npos) << name.what;
    }
  }
}

}  // namespace
}  // namespace memtally
