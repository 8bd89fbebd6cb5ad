/*
 * Reduces each path to an identity and compares those, so two spellings of one file, or two hard
 * links to it, count as the same. Inputs and outputs are registered first; problems() then takes
 * the outputs in order and checks their kind, their folder, and clashes with inputs and earlier
 * outputs. Messages are gathered rather than stopping at the first, and an empty list means
 * nothing was found.
 */
#include "engine/output/output_plan.h"

#include <sys/stat.h>

#include <filesystem>

#include "engine/files/file_io.h"

namespace cm {

namespace {

namespace fs = std::filesystem;

// What makes two paths one file: device and inode while it exists, else the
// path with every symbolic link resolved.
struct Identity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::string resolved;

  bool operator==(const Identity& o) const {
    // A file on disk never equals a path where nothing is yet, so the fields one case leaves unset
    // are not compared.
    if (exists != o.exists) return false;
    return exists ? device == o.device && inode == o.inode : resolved == o.resolved;
  }
};

Identity identify(const std::string& path) {
  Identity id;
  struct stat st {};
  // stat follows links, so a link and its target get the same device and inode.
  if (::stat(path.c_str(), &st) == 0) {
    id.exists = true;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    return id;
  }
  // A dangling link names the file it would create; weakly_canonical then
  // resolves the links among the folders that exist.
  std::error_code ec;
  const fs::path target = files::resolveLinks(files::canonical(path));
  const fs::path resolved = fs::weakly_canonical(target, ec);
  id.resolved = (ec ? target : resolved).string();
  return id;
}

std::string quoted(const std::string& option, const std::string& path) {
  return option + " " + path;
}

}  // namespace

void OutputPlan::input(const std::string& option, const std::string& path) {
  // An empty path is dropped, so two options left unset are not reported as one file.
  if (!path.empty()) inputs_.push_back({option, path});
}

void OutputPlan::output(const std::string& option, const std::string& path) {
  if (!path.empty()) outputs_.push_back({option, path});
}

std::vector<std::string> OutputPlan::problems() const {
  std::vector<std::string> out;
  std::vector<Identity> inputIds;
  for (const Named& in : inputs_) inputIds.push_back(identify(in.path));
  std::vector<Identity> outputIds;
  for (const Named& o : outputs_) outputIds.push_back(identify(o.path));

  for (size_t i = 0; i < outputs_.size(); ++i) {
    const Named& o = outputs_[i];
    std::string what;
    if (!files::isRegularFile(o.path, what) && !what.empty()) {
      out.push_back(quoted(o.option, o.path) + ": is " + what +
                    ", not a regular file; an output must be a regular file or a new path");
      continue;
    }
    const std::string folder = files::directoryOf(files::resolveLinks(o.path));
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
      out.push_back(quoted(o.option, o.path) + ": the folder " + folder +
                    (files::exists(folder) ? " is not a folder" : " does not exist"));
      continue;
    }
    for (size_t j = 0; j < inputs_.size(); ++j) {
      // The identities were pushed in the order of the entries, so one index serves both lists.
      if (!(outputIds[i] == inputIds[j])) continue;
      out.push_back(quoted(o.option, o.path) + " is the same file as " +
                    quoted(inputs_[j].option, inputs_[j].path) +
                    "; an output must not overwrite a file the run reads");
    }
    // Looking only at earlier outputs reports a pair once: outputs 0, 1 and 2 give 0-1, 0-2 and
    // 1-2.
    for (size_t j = 0; j < i; ++j) {
      if (!(outputIds[i] == outputIds[j])) continue;
      out.push_back(quoted(outputs_[j].option, outputs_[j].path) + " and " + quoted(o.option, o.path) +
                    " are the same file; give each output a path of its own");
    }
  }
  return out;
}

}  // namespace cm
