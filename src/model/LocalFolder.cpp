#include "model/LocalFolder.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <pwd.h>
#include <set>
#include <signal.h>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace velk {

namespace fs = std::filesystem;

namespace {

std::mutex& SeamMutex() {
  static std::mutex m;
  return m;
}
std::function<int(const char*, const char*)>& RenameSeam() {
  static std::function<int(const char*, const char*)> f;
  return f;
}

int DoRename(const char* from, const char* to) {
  std::function<int(const char*, const char*)> f;
  {
    std::lock_guard lock(SeamMutex());
    f = RenameSeam();
  }
  return f ? f(from, to) : ::rename(from, to);
}

[[noreturn]] void ThrowErrno(int err, const std::string& what) {
  throw std::system_error(err, std::generic_category(), what);
}

std::string EnvText(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

fs::path BaseFolder() {
  if (auto dir = EnvText("VELKPOS_DATA_DIR"); !dir.empty()) return fs::path(dir);
  // XDG: a relative value is invalid and ignored.
  if (auto xdg = EnvText("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/') return fs::path(xdg) / "velkpos";
  std::string home = EnvText("HOME");
  if (home.empty()) {
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir) home = pw->pw_dir;
  }
  if (home.empty()) throw std::system_error(ENOENT, std::generic_category(), "no home folder for the local folder");
  return fs::path(home) / ".local" / "share" / "velkpos";
}

void FsyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // durability of the folder entry is best effort
  (void)::fsync(fd);
  ::close(fd);
}

constexpr std::string_view kTempMark = ".tmp-";

fs::path UniqueTempPath(const fs::path& path) {
  static std::atomic<unsigned> counter{0};
  return fs::path(path.string() + std::string(kTempMark) + std::to_string(::getpid()) + "-" +
                  std::to_string(++counter));
}

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The process id in a name made by UniqueTempPath ("<name>.tmp-<pid>-<n>"), or none.
std::optional<pid_t> TempFileOwner(std::string_view name) {
  const std::size_t mark = name.rfind(kTempMark);
  if (mark == std::string_view::npos || mark == 0) return std::nullopt;
  const std::string_view rest = name.substr(mark + kTempMark.size());
  const std::size_t dash = rest.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const std::string_view pid = rest.substr(0, dash);
  if (!AllDigits(pid) || !AllDigits(rest.substr(dash + 1)) || pid.size() > 9) return std::nullopt;
  return pid_t(std::stol(std::string(pid)));
}

// A temporary file is stale when the process that made it has ended. A file bearing this
// process's own id is stale too: this process has written nothing there before the folder's
// first opening, so the file is left by an earlier process that had the same id.
bool IsStaleTempFile(std::string_view name) {
  const auto owner = TempFileOwner(name);
  if (!owner) return false;
  if (*owner == ::getpid()) return true;
  return *owner <= 0 || (::kill(*owner, 0) != 0 && errno == ESRCH);
}

// Removes the temporary files that a write cut short (the process was killed between creating
// and renaming) left in the folder and its subfolders. Best effort: what cannot be read or
// removed stays.
void RemoveStaleTempFiles(const fs::path& folder) {
  std::error_code ec;
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  for (const fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
    std::error_code statusError;
    if (!it->is_regular_file(statusError) || it->is_symlink(statusError)) continue;
    if (IsStaleTempFile(it->path().filename().string())) ::unlink(it->path().c_str());
  }
}

// Cleans each folder at its first opening in this process. Never destroyed: threads still
// running at exit may open the folder.
void CleanOnFirstOpening(const fs::path& folder) {
  static auto* mutex = new std::mutex();
  static auto* opened = new std::set<fs::path>();
  std::error_code ec;
  fs::path key = fs::canonical(folder, ec);
  if (ec) key = folder;
  std::lock_guard lock(*mutex);
  if (opened->insert(std::move(key)).second) RemoveStaleTempFiles(folder);
}

}  // namespace

fs::path LocalFolder::Path() {
  const fs::path folder = BaseFolder();
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    if (folder.has_parent_path()) fs::create_directories(folder.parent_path(), ec);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) ThrowErrno(errno, "cannot create " + folder.string());
    if (!fs::is_directory(folder, ec)) ThrowErrno(ENOTDIR, "cannot create " + folder.string());
  }
  CleanOnFirstOpening(folder);
  return folder;
}

fs::path LocalFolder::File(std::string_view name) { return Path() / fs::path(std::string(name)); }

void WriteFileAtomic(const fs::path& path, std::string_view bytes, mode_t mode, const std::optional<fs::path>& tempPath) {
  const fs::path temp = tempPath ? *tempPath : UniqueTempPath(path);
  // A stale temporary file may carry another mode: start afresh so the mode is set at open.
  if (tempPath && ::unlink(temp.c_str()) != 0 && errno != ENOENT) ThrowErrno(errno, "cannot replace " + temp.string());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) ThrowErrno(errno, "cannot create " + temp.string());
  auto fail = [&](int err, const std::string& what) {
    ::close(fd);
    ::unlink(temp.c_str());
    ThrowErrno(err, what);
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno, "cannot write " + temp.string());
    }
    done += std::size_t(n);
  }
  if (::fsync(fd) != 0) fail(errno, "cannot flush " + temp.string());
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    ThrowErrno(err, "cannot close " + temp.string());
  }
  if (DoRename(temp.c_str(), path.c_str()) != 0) {
    const int err = errno ? errno : EIO;
    ::unlink(temp.c_str());
    ThrowErrno(err, "cannot replace " + path.string());
  }
  FsyncFolder(path.has_parent_path() ? path.parent_path() : fs::path("."));
}

std::optional<std::string> ReadLocalFile(const fs::path& path, std::size_t maxBytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    ThrowErrno(errno, "cannot open " + path.string());
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    ThrowErrno(err, "cannot read " + path.string());
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  if (std::size_t(st.st_size) > maxBytes) {
    ::close(fd);
    throw std::length_error(path.filename().string() + " is too large");
  }
  std::string content;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      ThrowErrno(err, "cannot read " + path.string());
    }
    if (n == 0) break;
    if (content.size() + std::size_t(n) > maxBytes) {
      ::close(fd);
      throw std::length_error(path.filename().string() + " is too large");
    }
    content.append(buf, std::size_t(n));
  }
  ::close(fd);
  return content;
}

void SetRenameFunctionForTests(std::function<int(const char*, const char*)> fn) {
  std::lock_guard lock(SeamMutex());
  RenameSeam() = std::move(fn);
}

}  // namespace velk
