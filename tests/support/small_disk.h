// A small file system of its own (a tmpfs of a given size) on a fresh folder,
// to see what a full disk does without filling the machine's. It is mounted
// in a mount namespace of this process's own (programs it starts share it),
// so it goes away with the process however the test ends. Mounting needs
// root; where it is refused, unavailable() says why and the test skips.
#pragma once

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace cm::test {

class SmallDisk {
 public:
  SmallDisk(const std::string& prefix, size_t bytes) : dir_(prefix) {
    const std::string size = "size=" + std::to_string(bytes);
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, size.c_str()) != 0) {
      why_ = std::string("cannot mount a small file system here (") + std::strerror(errno) +
             "); a full disk is tested only where mounting is allowed (as root)";
      return;
    }
    mounted_ = true;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(dir_.path().c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  const std::string& unavailable() const { return why_; }
  std::string file(const std::string& name) const { return dir_.file(name); }
  const std::filesystem::path& path() const { return dir_.path(); }

  // Takes the rest of the space, so that the next write fails.
  void fill() const {
    std::ofstream filler(file("filler"), std::ios::binary);
    const std::string block(4096, '\0');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
    }
  }

 private:
  TempDir dir_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace cm::test
