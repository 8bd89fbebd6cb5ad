#include "engine/files/settings_file.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/files/file_io.h"
#include "engine/files/json.h"
#include "engine/files/scene_file.h"

namespace cm {

std::string FileSettings::defaultPath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (xdg && *xdg == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && *home ? home : ".") + "/.config";
  }
  return base + "/carmech/settings.json";
}

FileSettings::FileSettings(std::string path, Log& log) : path_(std::move(path)), log_(log) {
  load();
}

FileSettings::~FileSettings() {
  save();
}

int FileSettings::getInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

void FileSettings::setInt(const std::string& key, int value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == value) return;
  values_[key] = value;
  changed_.insert(key);
}

namespace {

// The values of a settings file's text; false with the reason and its place.
bool parseValues(const std::string& path, const std::string& text, std::map<std::string, int>& out,
                 std::string& why) {
  try {
    Value doc = parseJson(text);
    const Value* values = doc.isObject() ? doc.find("values") : nullptr;
    if (!values || !values->isObject())
      throw JsonError("expected an object with a \"values\" object", doc.pos);
    for (const auto& [k, v] : values->members()) {
      if (!v.isNumber() || v.asNumber() != std::floor(v.asNumber()) || std::fabs(v.asNumber()) > 2147483647.0)
        throw JsonError("setting '" + k + "' is not an integer", v.pos);
      out[k] = static_cast<int>(v.asNumber());
    }
  } catch (const JsonError& e) {
    why = "is corrupt (" + placeText(path, e.pos) + ": " + e.what() + ")";
    return false;
  }
  return true;
}

}  // namespace

void FileSettings::load() {
  std::string what;
  if (!files::isRegularFile(path_, what)) {
    if (what.empty()) return;  // nothing there yet: the first save creates the file
    // A device, directory or FIFO given as the settings file is none of ours
    // to move or replace: the values stay in memory.
    keepOff_ = true;
    log_.error("settings file " + path_ + " is " + what +
               ", not a regular file; using defaults and leaving it alone");
    return;
  }
  std::string text, error;
  if (!files::readText(path_, text, error)) {
    // Kept aside too: the next save must not replace a file nobody could read.
    keepAside("cannot be read (" + error + ")");
    return;
  }
  std::map<std::string, int> read;
  if (!parseValues(path_, text, read, error)) {
    keepAside(error);
    return;
  }
  values_ = std::move(read);
}

void FileSettings::mergeStored() {
  std::string what, text, error;
  if (!files::isRegularFile(path_, what)) return;  // gone, or never there: this save makes it
  std::map<std::string, int> stored;
  if (!files::readText(path_, text, error)) {
    keepAside("cannot be read (" + error + ")");
    return;
  }
  if (!parseValues(path_, text, stored, error)) {
    keepAside(error);
    return;
  }
  // Another process saved since this one read: its values stand, except the
  // keys this one changed since.
  for (const auto& [k, v] : stored)
    if (!changed_.count(k)) values_[k] = v;
}

namespace {

// The next free "NAME.corrupt-N": one past the highest N already there, so
// earlier keep-asides are never overwritten however many there are.
std::string freeAsideName(const std::string& path) {
  const std::string prefix = std::filesystem::path(path).filename().string() + ".corrupt-";
  unsigned long long highest = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(files::directoryOf(path), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string n = name.substr(prefix.size());
    if (n.empty() || n.size() > 18 || n.find_first_not_of("0123456789") != std::string::npos) continue;
    highest = std::max(highest, std::stoull(n));
  }
  std::string aside;
  do aside = path + ".corrupt-" + std::to_string(++highest);
  while (files::exists(aside));
  return aside;
}

}  // namespace

void FileSettings::keepAside(const std::string& why) {
  // Keep the bad file for inspection under a free name; never overwrite it.
  const std::string aside = freeAsideName(path_);
  std::string err;
  if (files::renameFile(path_, aside, err)) {
    log_.error("settings file " + path_ + " " + why + "; kept it as " + aside + "; using defaults");
    return;
  }
  // It stays where it is; saving over it would lose it.
  keepOff_ = true;
  log_.error("settings file " + path_ + " " + why + "; could not keep it aside (" + err +
             "); using defaults and leaving the file alone");
}

bool FileSettings::save() {
  if (changed_.empty() || keepOff_) return true;
  std::string error;
  if (!files::makeDirectories(files::directoryOf(path_), error)) return failSave(error);
  // Processes saving the same file at once take turns, and each re-reads
  // what the other saved, so that neither's change is lost.
  const files::FolderLock lock(files::directoryOf(files::resolveLinks(path_)));
  mergeStored();
  if (keepOff_) return failSave("the file there could not be kept aside");
  Value values = Value::object();
  for (const auto& [k, v] : values_) values.set(k, Value::number(v));
  Value doc = Value::object();
  doc.set("values", std::move(values));
  if (!files::writeAtomic(path_, writeJson(doc), error)) return failSave(error);
  changed_.clear();
  saveError_.clear();
  return true;
}

bool FileSettings::failSave(const std::string& why) {
  saveError_ = "cannot save settings to " + path_ + ": " + why;
  log_.error(saveError_);
  return false;
}

}  // namespace cm
