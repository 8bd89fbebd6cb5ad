/*
 * Reads whole text files, replaces files so that a failed write leaves the old content in place,
 * and handles the paths, folders and locks around that. A write resolves links to find the real
 * target, clears temporaries of dead processes, fills a temporary beside the target, flushes it
 * and renames it over the target. The temporary's name carries the process id, which is how the
 * cleanup later tells an abandoned one from one in use. Fallible operations return false with the
 * reason in a string, and one process-wide hook is told of each completed write or rename.
 */
#include "engine/files/file_io.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace cm::files {

namespace fs = std::filesystem;

namespace {

// Reads errno, so it must run before any cleanup such as unlink, which can overwrite it.
std::string reason() {
  return std::string(" (") + std::strerror(errno) + ")";
}

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  // Reached only through lstat, when resolveLinks gave up and its result is still a link.
  if (S_ISLNK(mode)) return "a chain of too many symbolic links";
  return "something other than a file";
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Closes now, for callers that must see the close's own error.
  int close() {
    const int r = ::close(fd_);
    // Cleared even when close fails, so the destructor cannot close a number that may since have
    // been reused.
    fd_ = -1;
    return r;
  }

 private:
  int fd_;
};

std::string temporaryPrefix(const std::string& path) {
  return path + ".tmp-";
}

}  // namespace

bool readText(const std::string& path, std::string& out, std::string& error) {
  // Looked at before opening: opening a device or a FIFO can itself block or act.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    error = path + ": cannot open" + reason();
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    error = path + ": is " + kindOf(st.st_mode) + ", not a regular file";
    return false;
  }
  // Non-blocking, and checked again once open, in case the path was swapped in between.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) {
    error = path + ": cannot open" + reason();
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    error = path + ": is " + kindOf(st.st_mode) + ", not a regular file";
    return false;
  }
  const std::string tooLarge = path + ": is larger than " + std::to_string(kMaxReadBytes >> 20) +
                               " MiB; files this large are not read";
  // Checked before the reserve below, so an oversized file costs no allocation.
  if (static_cast<unsigned long long>(st.st_size) > kMaxReadBytes) {
    error = tooLarge;
    return false;
  }
  std::string text;
  text.reserve(static_cast<size_t>(st.st_size));
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = path + ": cannot read" + reason();
      return false;
    }
    if (n == 0) break;
    // A file that grows while it is read is held to the same limit.
    if (text.size() + static_cast<size_t>(n) > kMaxReadBytes) {
      error = tooLarge;
      return false;
    }
    text.append(buf, static_cast<size_t>(n));
  }
  // Editors on some systems start UTF-8 files with a byte-order mark; it is no part of the text.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  // Assigned only here, so a failed read leaves the caller's string untouched.
  out = std::move(text);
  return true;
}

// Follows links by hand so that a write replaces the file a link names, not the link. A relative
// target counts from the link's folder: "a/link" to "../b/f" gives "a/../b/f", then "b/f". The
// target need not exist, and the hop limit ends circular links.
std::string resolveLinks(const std::string& path) {
  fs::path p(path);
  std::error_code ec;
  for (int hops = 0; hops < 40 && fs::is_symlink(p, ec); ++hops) {
    fs::path target = fs::read_symlink(p, ec);
    if (ec) break;
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  return p.lexically_normal().string();
}

std::string temporaryName(const std::string& target) {
  return temporaryPrefix(target) + std::to_string(::getpid());
}

// Empty for a regular file, but also when lstat fails, so a target that does not exist yet can be
// written.
std::string notRegularFile(const std::string& target) {
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
  return kindOf(st.st_mode);
}

int (*renameForWrite)(const char* from, const char* to) = ::rename;

namespace {
// A local static is built on first use, so the hook can be set during static initialisation too.
std::function<void(const std::string&)>& afterWrite() {
  static std::function<void(const std::string&)> hook;
  return hook;
}
void written(const std::string& path) {
  if (afterWrite()) afterWrite()(path);
}
}  // namespace

void setAfterWrite(std::function<void(const std::string& path)> hook) {
  afterWrite() = std::move(hook);
}

bool writeAtomic(const std::string& path, const std::string& data, std::string& error) {
  const std::string target = resolveLinks(path);
  const std::string kind = notRegularFile(target);
  if (!kind.empty()) {
    error = target + ": is " + kind + ", not a regular file; left as it is";
    return false;
  }
  // Writes cut short by a kill left their temporaries behind; this one tidies them.
  removeStaleTemporaries(target);
  const std::string tmp = temporaryName(target);
  // Truncating reuses a leftover of the same name, and O_NOFOLLOW refuses a link sitting there.
  FileDescriptor fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644));
  if (fd.get() < 0) {
    error = tmp + ": cannot create" + reason();
    return false;
  }
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd.get(), data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = tmp + ": cannot write" + reason();
      ::unlink(tmp.c_str());
      return false;
    }
    // A write may take fewer bytes than asked: if 4 of 10 are taken, the next call starts at
    // offset 4 and asks for 6.
    done += static_cast<size_t>(n);
  }
  // The data must be on disk before the rename, or a crash could leave the final name pointing at
  // incomplete content.
  if (::fsync(fd.get()) != 0 || fd.close() != 0) {
    error = tmp + ": cannot flush" + reason();
    ::unlink(tmp.c_str());
    return false;
  }
  if (renameForWrite(tmp.c_str(), target.c_str()) != 0) {
    error = target + ": cannot replace" + reason();
    ::unlink(tmp.c_str());
    return false;
  }
  // Make the rename itself durable.
  FileDescriptor dir(::open(directoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // A failure here is not reported, because the new file is already in place.
  if (dir.get() >= 0) ::fsync(dir.get());
  written(target);
  return true;
}

void removeStaleTemporaries(const std::string& path) {
  const std::string target = resolveLinks(path);
  const std::string prefix = fs::path(temporaryPrefix(target)).filename().string();
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(directoryOf(target), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string pid = name.substr(prefix.size());
    // Accepts plain digits only, so "f.tmp-12a" is skipped; nine digits at most keep stol from
    // overflowing.
    if (pid.empty() || pid.size() > 9 || pid.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t owner = static_cast<pid_t>(std::stol(pid));
    // Only a process that is gone for certain (no such process) left it behind for good.
    if (owner == ::getpid() || owner <= 0 || ::kill(owner, 0) == 0 || errno != ESRCH) continue;
    struct stat st {};
    if (::lstat(entry.path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(entry.path().c_str());
  }
}

FolderLock::FolderLock(const std::string& folder)
    : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (fd_ < 0) return;
  // Tries 500 times, 10 ms apart, so it waits about five seconds for another holder; an error
  // other than a held lock or an interruption ends the wait at once.
  for (int tries = 0; tries < 500; ++tries) {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    ::usleep(10000);
  }
  ::close(fd_);
  fd_ = -1;
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases the lock
}

bool exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

// False with an empty `what` means stat failed, for instance on a missing path; otherwise `what`
// names the kind found.
bool isRegularFile(const std::string& path, std::string& what) {
  struct stat st {};
  what.clear();
  if (::stat(path.c_str(), &st) != 0) return false;
  if (S_ISREG(st.st_mode)) return true;
  what = kindOf(st.st_mode);
  return false;
}

bool makeDirectories(const std::string& path, std::string& error) {
  std::error_code ec;
  fs::create_directories(path, ec);
  std::error_code ignored;
  // The outcome decides, not the error code: a directory that already exists, or that another
  // process has just made, counts as success.
  if (fs::is_directory(path, ignored)) return true;
  error = path + ": cannot create the directory (" + (ec ? ec.message() : "something else is there") + ")";
  return false;
}

bool renameFile(const std::string& from, const std::string& to, std::string& error) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    error = from + ": cannot rename to " + to + reason();
    return false;
  }
  written(to);
  return true;
}

std::string directoryOf(const std::string& path) {
  fs::path p = fs::path(path).parent_path();
  // A bare file name has no parent, and "." keeps the result usable for opening and listing.
  return p.empty() ? "." : p.string();
}

std::string join(const std::string& base, const std::string& relative) {
  fs::path r(relative);
  if (r.is_absolute()) return r.lexically_normal().string();
  return (fs::path(base) / r).lexically_normal().string();
}

// Works on the text of the path alone: links are not resolved and nothing has to exist.
std::string canonical(const std::string& path) {
  std::error_code ec;
  fs::path abs = fs::absolute(path, ec);
  return (ec ? fs::path(path) : abs).lexically_normal().string();
}

// For example "/a/b/c" against "/a/d" gives "../b/c"; when no relative form exists, the full path
// is returned.
std::string relative(const std::string& path, const std::string& base) {
  fs::path rel = fs::path(canonical(path)).lexically_relative(canonical(base));
  return rel.empty() ? canonical(path) : rel.string();
}

}  // namespace cm::files
