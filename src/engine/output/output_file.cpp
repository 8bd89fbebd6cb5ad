/*
 * Collects bytes in a temporary file, then syncs, closes and renames it over the resolved target
 * on commit. The descriptor `fd_` doubles as the state: it is -1 unless a temporary is open, which
 * makes discard() do nothing after a commit. The first failed write is kept in `failure_`, turns
 * later writes into no-ops and makes commit() fail.
 */
#include "engine/output/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/files/file_io.h"

namespace cm {

OutputFile::~OutputFile() {
  discard();
}

bool OutputFile::open(const std::string& path, std::string& error) {
  discard();
  path_ = path;
  // A symbolic link is written through: the file it names is replaced, the link stays.
  target_ = files::resolveLinks(path);
  size_ = 0;
  failure_.clear();
  const std::string kind = files::notRegularFile(target_);
  if (!kind.empty()) {
    error = path + ": is " + kind + ", not a regular file; left as it is";
    return false;
  }
  // Runs killed before their commit left their temporaries here; this one tidies them.
  files::removeStaleTemporaries(target_);
  tmp_ = files::temporaryName(target_);
  fd_ = ::open(tmp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd_ < 0) {
    error = path + ": cannot write (" + std::strerror(errno) + ")";
    return false;
  }
  return true;
}

void OutputFile::fail(const char* what) {
  if (failure_.empty()) failure_ = path_ + ": cannot " + what + " (" + std::strerror(errno) + ")";
}

void OutputFile::write(const void* data, size_t size) {
  if (fd_ < 0 || !failure_.empty()) return;
  const char* p = static_cast<const char*>(data);
  size_t done = 0;
  while (done < size) {
    // One call may take fewer bytes than asked: if 6 of 10 are written, `done` becomes 6 and the
    // next call sends the other 4.
    const ssize_t n = ::write(fd_, p + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("write");
    }
    done += static_cast<size_t>(n);
  }
  size_ += size;
}

void OutputFile::writeAt(uint64_t offset, const void* data, size_t size) {
  if (fd_ < 0 || !failure_.empty()) return;
  const char* p = static_cast<const char*>(data);
  size_t done = 0;
  while (done < size) {
    // pwrite leaves the file position alone, so later appends still go to the end; `size_` stays
    // as it is too.
    const ssize_t n = ::pwrite(fd_, p + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("write");
    }
    done += static_cast<size_t>(n);
  }
}

bool OutputFile::commit(std::string& error) {
  if (fd_ < 0) {
    error = path_ + ": not open for writing";
    return false;
  }
  if (failure_.empty() && ::fsync(fd_) != 0) fail("flush");
  if (::close(fd_) != 0) fail("flush");
  fd_ = -1;
  if (failure_.empty() && ::rename(tmp_.c_str(), target_.c_str()) != 0) fail("replace");
  if (!failure_.empty()) {
    error = failure_;
    ::unlink(tmp_.c_str());
    return false;
  }
  // Make the rename itself durable.
  const int dir = ::open(files::directoryOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The new file is already in place, so a folder that cannot be opened does not fail the commit.
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

void OutputFile::discard() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  ::unlink(tmp_.c_str());
}

}  // namespace cm
