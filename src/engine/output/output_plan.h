// The files a run reads and writes, checked together before its first frame,
// so that a run which would destroy a user's file is refused with nothing on
// disk changed. An output must be a regular file or a path where nothing is
// yet (a symbolic link to a regular file is written through: its target is
// replaced, the link stays), in a folder that exists; it must not be any file
// the run reads, nor the settings file, nor another output. "The same file"
// means the same device and inode for a file that exists, and the same
// resolved path (symbolic links followed) for one that does not exist yet.
#pragma once

#include <string>
#include <vector>

namespace cm {

class OutputPlan {
 public:
  // A file the run reads, named as the user gave it: `option` is how the
  // messages call it ("--scenario", "the scenario's scene").
  void input(const std::string& option, const std::string& path);
  void output(const std::string& option, const std::string& path);

  // Every reason the run must not start, each naming the paths involved.
  std::vector<std::string> problems() const;

 private:
  struct Named {
    std::string option, path;
  };
  std::vector<Named> inputs_, outputs_;
};

}  // namespace cm
