// --fix: the files an analysis read, kept as it read them, and the
// rewriting of every task stack declaration whose advice can be written.
#ifndef MEMTALLY_DRIVER_STACK_FIX_H_
#define MEMTALLY_DRIVER_STACK_FIX_H_

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/analysis.h"
#include "base/file_system.h"

namespace memtally {

// Keeps the bytes of every file the analysis opens, the first time it opens
// it, and reads the file from them every time after: what --fix edits is
// what was analysed, and a file that changed since is refused.
class SnapshotFileSystem : public FileSystem {
 public:
  explicit SnapshotFileSystem(FileSystem& files) : files_(files) {}

  std::unique_ptr<LineReader> open(const std::string& path) override;
  bool exists(const std::string& path) override { return files_.exists(path); }
  std::optional<std::string> readAll(const std::string& path) override;
  std::string replace(const std::string& path, std::string_view before,
                      std::string_view after) override {
    return files_.replace(path, before, after);
  }

  // The bytes the file at `path` held when the analysis read it; null when
  // it never did.
  const std::string* snapshot(const std::string& path) const;

 private:
  FileSystem& files_;
  std::map<std::string, std::string> snapshots_;
};

// What --fix did: the lines it prints after the report, and the files it
// refused to write, one line each, for standard error.
struct FixOutcome {
  std::string report;
  std::string refused;
};

// Rewrites the bound of every safe advice on a stack array that is too
// small, each file whole or not at all, through `files`, which the analysis
// read. Never writes a manual advice, nor one that would make an array
// smaller. The report has one line per change ("Main.bas:6: WatchStack: 1
// To 40 -> 1 To 152 (+112 bytes)") and per advice left to the user, then
// says to run again; or it says that there is nothing to fix. The lines
// have the control bytes of what they quote escaped (escapedLines).
FixOutcome fixTaskStacks(SnapshotFileSystem& files, const Analysis& analysis);

}  // namespace memtally

#endif  // MEMTALLY_DRIVER_STACK_FIX_H_
