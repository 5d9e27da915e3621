// --fix on disk, through the executable: the example's WatchStack made as
// large as bound mode says its tasks need, the file replaced whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/run_tool.h"

namespace memtally {
namespace {

using testing::runTool;
using testing::TempDir;

std::string read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)),
                     std::istreambuf_iterator<char>());
}

// The bundled example, copied to `dir`, its Main.bas with CR LF line ends.
void writeExample(const TempDir& dir) {
  const std::filesystem::path example =
      std::filesystem::path(MEMTALLY_SOURCE_DIR) / "examples" / "Blink";
  for (const auto& entry : std::filesystem::directory_iterator(example)) {
    std::string text = read(entry.path());
    if (entry.path().filename() == "Main.bas") {
      std::string crlf;
      for (const char c : text) crlf += c == '\n' ? "\r\n" : std::string(1, c);
      text = crlf;
    }
    dir.write(entry.path().filename().string(), text);
  }
}

TEST(FixE2ETest, WatchStackGrowsToTheLargerNeedAndASecondRunFindsNothing) {
  TempDir dir;
  writeExample(dir);
  const std::string before = read(dir.path() / "Main.bas");
  const auto run = runTool({"--bound", "--fix", "Blink"}, dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(
      run.out.find(
          "\nFixing task stacks:\n"
          "Main.bas:6: WatchStack: 1 To 40 -> 1 To 152 (+112 "
          "bytes)\n"
          "Compile the project and run memtally again: the report above was "
          "made before these changes.\n"),
      std::string::npos)
      << run.out;
  std::string expected = before;
  const std::string old = "WatchStack(1 To 40)";
  expected.replace(expected.find(old), old.size(), "WatchStack(1 To 152)");
  EXPECT_EQ(read(dir.path() / "Main.bas"), expected);
  // Nothing beside it: the temporary file was renamed over it.
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry :
       std::filesystem::directory_iterator(dir.path())) {
    ++files;
  }
  EXPECT_EQ(files, 6u);
  const auto again =
      runTool({"--bound", "--fix", "--budget=400", "Blink"}, dir.path());
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.out.find("\nFixing task stacks: nothing to fix.\n"),
            std::string::npos)
      << again.out;
}

}  // namespace
}  // namespace memtally
