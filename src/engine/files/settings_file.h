// Stored settings in a JSON file under the user's config directory
// ($XDG_CONFIG_HOME/carmech/settings.json, else ~/.config/carmech/settings.json).
// Writes are atomic, and saves of several processes at once merge. A file that cannot be read as settings is
// reported, kept aside as settings.json.corrupt-N, and replaced by defaults. A path that names something
// other than a regular file (a device, a directory) is reported and left alone: the values then live in
// memory only.
#pragma once

#include <map>
#include <set>
#include <string>

#include "platform/log.h"
#include "platform/settings.h"

namespace cm {

class FileSettings : public StoredSettings {
 public:
  FileSettings(std::string path, Log& log);
  ~FileSettings() override;

  // The default location, from the environment.
  static std::string defaultPath();

  bool hasKey(const std::string& key) const override { return values_.count(key) > 0; }
  int getInt(const std::string& key, int fallback) const override;
  void setInt(const std::string& key, int value) override;
  // Writes the keys changed here into what the file holds now, under a lock
  // on its folder, so that processes saving at once lose none of each
  // other's changes. False when it could not, with the reason in saveError().
  bool save() override;
  const std::string& saveError() const { return saveError_; }

  const std::string& path() const { return path_; }

 private:
  void load();
  void mergeStored();
  void keepAside(const std::string& why);
  bool failSave(const std::string& why);

  std::string path_;
  Log& log_;
  std::map<std::string, int> values_;
  std::set<std::string> changed_;  // keys set since the last save
  std::string saveError_;
  bool keepOff_ = false;  // a bad file could not be moved aside, or is no file: values stay in memory
};

}  // namespace cm
