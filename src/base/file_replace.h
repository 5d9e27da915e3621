// Replacing a file on disk whole or not at all: the new text goes to a
// temporary file in the same folder, which is then renamed over the file.
#ifndef MEMTALLY_BASE_FILE_REPLACE_H_
#define MEMTALLY_BASE_FILE_REPLACE_H_

#include <string>
#include <string_view>

namespace memtally {

// Replaces the text of the file at `path`, which held `before` when it was
// read, by `after`, keeping its permissions. Refuses, before writing
// anything, a path that names no regular file (a symbolic link, a folder, a
// device), a file that cannot be written (a read-only one), and a file that
// no longer holds `before`, looked at again just before the rename. Returns
// why it did not replace the file; empty when it did. Never leaves its
// temporary file behind.
std::string replaceFile(const std::string& path, std::string_view before,
                        std::string_view after);

}  // namespace memtally

#endif  // MEMTALLY_BASE_FILE_REPLACE_H_
