// Where the project file, the module sources and the map file come from.
#ifndef MEMTALLY_BASE_FILE_SYSTEM_H_
#define MEMTALLY_BASE_FILE_SYSTEM_H_

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

#include "base/file_replace.h"
#include "base/line_reader.h"

namespace memtally {

// Opens input files by path. The run reads every file through this, so tests
// and fuzzers can hand it files held in memory.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens the file at path for reading; null when it cannot be opened (also
  // when the path names anything but a regular file: a directory, a FIFO, a
  // device).
  virtual std::unique_ptr<LineReader> open(const std::string& path) = 0;

  // True when something stands at path, whether or not open can read it: a
  // file, a directory, a dangling symbolic link, a file the user may not
  // read.
  virtual bool exists(const std::string& path) = 0;

  // Reads the file at path whole, as bytes, for --fix; none where open
  // would give nothing.
  virtual std::optional<std::string> readAll(const std::string& path) = 0;

  // Replaces the text of the file at path, which held `before` when it was
  // read, by `after`, whole or not at all. Returns why it did not; empty
  // when it did.
  virtual std::string replace(const std::string& path, std::string_view before,
                              std::string_view after) = 0;
};

// The files on disk, relative names taken from the current directory.
class DiskFileSystem : public FileSystem {
 public:
  std::unique_ptr<LineReader> open(const std::string& path) override {
    return LineReader::openFile(path);
  }

  bool exists(const std::string& path) override {
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() !=
               std::filesystem::file_type::not_found &&
           !error;
  }

  std::optional<std::string> readAll(const std::string& path) override {
    return readRegularFile(path);
  }

  std::string replace(const std::string& path, std::string_view before,
                      std::string_view after) override {
    return replaceFile(path, before, after);
  }
};

// Files held in memory, looked up by their exact path.
class MemoryFileSystem : public FileSystem {
 public:
  void add(const std::string& path, std::string text) {
    files_[path] = std::move(text);
  }

  // Puts at path something that exists but cannot be opened, as a directory
  // or a file the user may not read would be.
  void addUnreadable(const std::string& path) { unreadable_.insert(path); }

  bool exists(const std::string& path) override {
    return files_.count(path) != 0 || unreadable_.count(path) != 0;
  }

  std::unique_ptr<LineReader> open(const std::string& path) override {
    const auto it = files_.find(path);
    if (it == files_.end()) return nullptr;
    return std::make_unique<LineReader>(it->second);
  }

  std::optional<std::string> readAll(const std::string& path) override {
    const auto it = files_.find(path);
    if (it == files_.end()) return std::nullopt;
    return it->second;
  }

  std::string replace(const std::string& path, std::string_view before,
                      std::string_view after) override {
    const auto it = files_.find(path);
    if (it == files_.end()) return "it is not a regular file";
    if (it->second != before) return "it changed since it was read";
    it->second = after;
    return {};
  }

  // The text of the file at path; empty when there is none.
  const std::string& text(const std::string& path) const {
    static const std::string kNone;
    const auto it = files_.find(path);
    return it == files_.end() ? kNone : it->second;
  }

 private:
  std::map<std::string, std::string> files_;
  std::set<std::string> unreadable_;
};

}  // namespace memtally

#endif  // MEMTALLY_BASE_FILE_SYSTEM_H_
