// The one small layer through which scenes, templates, settings and outputs
// reach the file system.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace cm::files {

// Far above any real scene, template, scenario or settings file (the largest
// shipped one is a few tens of kilobytes); what is larger is refused unread.
constexpr size_t kMaxReadBytes = size_t{64} << 20;

// Reads a whole regular file of at most kMaxReadBytes, without a leading UTF-8
// byte-order mark; false with a reason in `error` when it cannot. Devices,
// FIFOs and directories are refused without being read (or waited on).
bool readText(const std::string& path, std::string& out, std::string& error);
// Writes to a temporary file beside `path`, flushes it to disk and renames it
// over `path`, so a crash leaves either the old file or the new one (and
// removes the temporaries that killed writers left there first). A
// symbolic link is written through (its target is replaced, the link stays);
// anything else that is not a regular file is refused and left as it is.
bool writeAtomic(const std::string& path, const std::string& data, std::string& error);
// The file a path finally names, following symbolic links (at most 40, as
// the kernel does); the path itself when it is no link.
std::string resolveLinks(const std::string& path);
// The temporary file this process writes beside `target` before renaming it
// over `target`: "NAME.tmp-PID", the name removeStaleTemporaries knows.
std::string temporaryName(const std::string& target);
// What is at `target` when it is there and is no regular file ("a FIFO",
// "a directory", ...), not following a final symbolic link; else empty.
std::string notRegularFile(const std::string& target);
// Removes temporary files that writeAtomic or an OutputFile left beside `path` in processes
// that no longer run (killed during a save). Those of running processes stay.
void removeStaleTemporaries(const std::string& path);
// An advisory lock (flock) on a folder, held while it lives, so that
// processes changing a file in it take turns. It waits a few seconds at most
// for another holder (a stopped process must not hang this one), then goes on
// without the lock, as it does where the folder cannot be opened.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
};
// The rename that ends writeAtomic: ::rename, unless a test puts a failing one
// in its place to see that a save which cannot finish tidies up after itself.
extern int (*renameForWrite)(const char* from, const char* to);
// Installs what runs after each file that writeAtomic or renameFile changed:
// a host whose storage needs an explicit flush (the browser's) passes it on.
void setAfterWrite(std::function<void(const std::string& path)> hook);
bool exists(const std::string& path);
// True for an existing regular file (following symbolic links); otherwise
// false, with what is there in `what` ("a directory", "a device", ...) or empty.
bool isRegularFile(const std::string& path, std::string& what);
// Creates a directory and its parents; false with the reason when it is not a directory afterwards.
bool makeDirectories(const std::string& path, std::string& error);
bool renameFile(const std::string& from, const std::string& to, std::string& error);
// The directory part of a path ("a/b/c.json" -> "a/b"; "c.json" -> ".").
std::string directoryOf(const std::string& path);
// `relative` resolved against directory `base` (absolute paths stay as they are).
std::string join(const std::string& base, const std::string& relative);
// Lexically normalised absolute form of a path, for caching by path.
std::string canonical(const std::string& path);
// `path` as seen from directory `base` ("/a/b/c.json" from "/a/d" -> "../b/c.json").
std::string relative(const std::string& path, const std::string& base);

}  // namespace cm::files
