// An output file written through a temporary file beside it and renamed over
// it at the end, so a reader never sees half a file and a failed run leaves
// the old file in place. Opening early checks that the path is writable
// before any work is done; messages name the path the user gave. A symbolic
// link is written through; a path that names something other than a regular
// file is refused. The temporary is "NAME.tmp-PID": opening removes those of
// runs that were killed before their commit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace cm {

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Discards the temporary file unless commit() succeeded.
  ~OutputFile();

  // Creates the temporary file; false with "path: cannot write (reason)" or
  // "path: is a FIFO, not a regular file; left as it is".
  bool open(const std::string& path, std::string& error);
  bool isOpen() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }

  // Appends bytes; a failure is kept and reported by commit().
  void write(const void* data, size_t size);
  void write(const std::string& s) { write(s.data(), s.size()); }
  // Overwrites bytes already written (a header finished at the end).
  void writeAt(uint64_t offset, const void* data, size_t size);
  uint64_t size() const { return size_; }

  // Flushes to disk and renames over the path; false with the reason.
  bool commit(std::string& error);
  // Removes the temporary file and leaves the path as it was.
  void discard();

 private:
  void fail(const char* what);

  int fd_ = -1;
  std::string path_, target_, tmp_;
  uint64_t size_ = 0;
  std::string failure_;
};

}  // namespace cm
