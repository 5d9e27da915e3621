// Replacing a file on disk whole or not at all, and the files that are
// refused.
#include "base/file_replace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "support/run_tool.h"

namespace memtally {
namespace {

namespace fs = std::filesystem;

// Reads the bytes unchanged, so CR LF line ends are compared as written.
std::string read(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The names in the folder, sorted.
std::string listing(const fs::path& dir) {
  // The set sorts the names, so the listing does not depend on the order of directory iteration.
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  std::string text;
  for (const std::string& name : names) text += name + " ";
  return text;
}

TEST(FileReplaceTest, ReplacesTheWholeFileKeepingItsPermissions) {
  testing::TempDir dir;
  const fs::path path = dir.write("Main.bas", "Dim S(1 To 40)\r\n");
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write |
                            fs::perms::group_read);
  // A temporary name already taken is passed over and left alone.
  dir.write("Main.bas.memtally-0.tmp", "someone's");
  // replaceFile is given the text expected on disk and its replacement, and returns an empty
  // string on success.
  EXPECT_EQ(
      replaceFile(path.string(), "Dim S(1 To 40)\r\n", "Dim S(1 To 152)\r\n"),
      "");
  EXPECT_EQ(read(path), "Dim S(1 To 152)\r\n");
  // Masking with perms::all keeps only the permission bits for the comparison.
  EXPECT_EQ(
      fs::status(path).permissions() & fs::perms::all,
      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // The taken temporary name keeps its own text, and no other file is left beside Main.bas.
  EXPECT_EQ(listing(dir.path()), "Main.bas Main.bas.memtally-0.tmp ");
  EXPECT_EQ(read(dir.path() / "Main.bas.memtally-0.tmp"), "someone's");
}

TEST(FileReplaceTest, RefusesWhatItMustNotWriteAndLeavesItAlone) {
  testing::TempDir dir;
  const fs::path readOnly = dir.write("ReadOnly.bas", "old\n");
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read |
                                fs::perms::others_read);
  const fs::path changed = dir.write("Changed.bas", "changed since\n");
  const fs::path target = dir.write("Target.bas", "old\n");
  fs::create_symlink(target, dir.path() / "Link.bas");
  fs::create_directory(dir.path() / "Folder.bas");
  struct Case {
    const char* name;
    const char* problem;
  };
  // Each refusal is a short reason. A missing file gives the system's own error text. Changed.bas
  // is refused because its content differs from the expected "old".
  const Case cases[] = {
      {"ReadOnly.bas", "it is read-only"},
      {"Changed.bas", "it changed since it was read"},
      {"Link.bas", "it is not a regular file"},
      {"Folder.bas", "it is not a regular file"},
      {"Missing.bas", "No such file or directory"},
  };
  // The same listing afterwards shows that no refusal leaves a temporary file behind.
  const std::string before = listing(dir.path());
  for (const Case& c : cases) {
    EXPECT_EQ(replaceFile((dir.path() / c.name).string(), "old\n", "new\n"),
              c.problem)
        << c.name;
  }
  EXPECT_EQ(listing(dir.path()), before);
  EXPECT_EQ(read(readOnly), "old\n");
  EXPECT_EQ(read(changed), "changed since\n");
  EXPECT_EQ(read(target), "old\n");
  // The link is still a link, and its target is untouched.
  EXPECT_TRUE(fs::is_symlink(dir.path() / "Link.bas"));
}

}  // namespace
}  // namespace memtally
