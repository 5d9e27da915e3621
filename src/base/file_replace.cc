#include "base/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "base/line_reader.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace memtally {
namespace {

// The reason of the last failed system call.
std::string lastError() { return std::strerror(errno); }

#ifdef _WIN32

// Windows knows no links a program makes unawares, and no permissions
// beyond the read-only attribute, which `writable` tells.
std::string notRegular(const std::string& path, int* mode) {
  struct _stat64 info;
  if (_stat64(path.c_str(), &info) != 0) return lastError();
  if ((info.st_mode & _S_IFMT) != _S_IFREG) return "it is not a regular file";
  *mode = 0;
  return {};
}

bool writable(const std::string& path, int) {
  return _access(path.c_str(), 2) == 0;
}

int createExclusive(const std::string& path, int) {
  return _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
               _S_IREAD | _S_IWRITE);
}

bool writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const unsigned chunk = text.size() > 0x40000000u
                               ? 0x40000000u
                               : static_cast<unsigned>(text.size());
    const int wrote = _write(fd, text.data(), chunk);
    if (wrote <= 0) return false;
    text.remove_prefix(static_cast<size_t>(wrote));
  }
  return _commit(fd) == 0;
}

int closeFile(int fd) { return _close(fd); }

// MoveFileEx replaces an existing file, which rename does not on Windows.
bool renameOver(const std::string& from, const std::string& to) {
  if (MoveFileExA(from.c_str(), to.c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
  return false;
}

#else

// Why the path names no regular file, itself and not through a link; its
// permission bits go to `mode`.
std::string notRegular(const std::string& path, int* mode) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) return lastError();
  if (!S_ISREG(info.st_mode)) return "it is not a regular file";
  *mode = static_cast<int>(info.st_mode & 07777);
  return {};
}

// A file that no one may write is read-only, also for a user whom the
// system would let write it.
bool writable(const std::string& path, int mode) {
  return (mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0;
}

int createExclusive(const std::string& path, int mode) {
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0 && ::fchmod(fd, static_cast<mode_t>(mode)) != 0) {
    ::close(fd);
    ::unlink(path.c_str());
    return -1;
  }
  return fd;
}

bool writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t wrote = ::write(fd, text.data(), text.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    text.remove_prefix(static_cast<size_t>(wrote));
  }
  return ::fsync(fd) == 0;
}

int closeFile(int fd) { return ::close(fd); }

bool renameOver(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

#endif

// Creates a temporary file beside `path`, of its permissions `mode`, with
// the text `after`. Returns its path, empty with the reason in `problem`
// when it could not be made.
std::string writeTemporary(const std::string& path, int mode,
                           std::string_view after, std::string& problem) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temporary =
        path + ".memtally-" + std::to_string(attempt) + ".tmp";
    const int fd = createExclusive(temporary, mode);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) break;
    const bool wrote = writeAll(fd, after);
    if (closeFile(fd) == 0 && wrote) return temporary;
    problem = "its new text cannot be written: " + lastError();
    std::remove(temporary.c_str());
    return {};
  }
  problem = "no temporary file can be made beside it: " + lastError();
  return {};
}

bool stillHolds(const std::string& path, std::string_view before) {
  const std::optional<std::string> now = readRegularFile(path);
  return now && *now == before;
}

}  // namespace

std::string replaceFile(const std::string& path, std::string_view before,
                        std::string_view after) {
  int mode = 0;
  std::string problem = notRegular(path, &mode);
  if (!problem.empty()) return problem;
  if (!writable(path, mode)) return "it is read-only";
  if (!stillHolds(path, before)) return "it changed since it was read";
  const std::string temporary = writeTemporary(path, mode, after, problem);
  if (temporary.empty()) return problem;
  // Looked at once more where the window is shortest.
  if (!stillHolds(path, before)) {
    std::remove(temporary.c_str());
    return "it changed since it was read";
  }
  if (!renameOver(temporary, path)) {
    problem = "it cannot be replaced: " + lastError();
    std::remove(temporary.c_str());
    return problem;
  }
  return {};
}

}  // namespace memtally
