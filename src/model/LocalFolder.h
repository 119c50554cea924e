#pragma once
// The application's local folder and the file operations every local file goes through.
//
// The folder is $VELKPOS_DATA_DIR when set (tests), else $XDG_DATA_HOME/velkpos, else
// ~/.local/share/velkpos. It is created with mode 0700 on first use. At its first opening in a
// process, the temporary files that an interrupted WriteFileAtomic left in it or its subfolders
// ("<name>.tmp-<pid>-<n>" of a process that has ended) are removed.
//
// Files are never rewritten in place: WriteFileAtomic writes a temporary file beside the target
// (created with the final mode at open), flushes it to disk and renames it over the target in
// one step, so a failure at any point leaves the old file whole.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace velk {

class LocalFolder {
 public:
  // The folder, created when missing. Throws std::system_error when it cannot be created.
  static std::filesystem::path Path();
  // A file of the folder by name.
  static std::filesystem::path File(std::string_view name);
};

// Writes `bytes` to `path` through a temporary file that is renamed over it. The temporary file
// is `tempPath` when given (removed first when a stale one is there), else a unique name beside
// the target; it is created with `mode` (less the umask) and never chmod-ed. Throws
// std::system_error on failure, after removing the temporary file; the old file stays as it was.
void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, mode_t mode,
                     const std::optional<std::filesystem::path>& tempPath = std::nullopt);

// The whole content of a regular file; none when there is no such item or it is not a regular
// file. Throws std::system_error when it cannot be read, or std::length_error when it is larger
// than `maxBytes`.
std::optional<std::string> ReadLocalFile(const std::filesystem::path& path,
                                         std::size_t maxBytes = 16 * 1024 * 1024);

// Test seam: replaces the rename step of WriteFileAtomic (a function with rename(2)'s contract);
// an empty function restores the real one.
void SetRenameFunctionForTests(std::function<int(const char* from, const char* to)> fn);

}  // namespace velk
