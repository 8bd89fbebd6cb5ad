#include "engine/files/settings_file.h"

#include <cmath>
#include <cstdlib>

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
  dirty_ = true;
}

void FileSettings::load() {
  if (!files::exists(path_)) return;
  std::string text, error;
  if (!files::readText(path_, text, error)) {
    // Kept aside too: the next save must not replace a file nobody could read.
    keepAside("cannot be read (" + error + ")");
    return;
  }
  std::map<std::string, int> read;
  try {
    Value doc = parseJson(text);
    const Value* values = doc.isObject() ? doc.find("values") : nullptr;
    if (!values || !values->isObject())
      throw JsonError("expected an object with a \"values\" object", doc.pos);
    for (const auto& [k, v] : values->members()) {
      if (!v.isNumber() || v.asNumber() != std::floor(v.asNumber()) || std::fabs(v.asNumber()) > 2147483647.0)
        throw JsonError("setting '" + k + "' is not an integer", v.pos);
      read[k] = static_cast<int>(v.asNumber());
    }
  } catch (const JsonError& e) {
    keepAside("is corrupt (" + placeText(path_, e.pos) + ": " + e.what() + ")");
    return;
  }
  values_ = std::move(read);
}

void FileSettings::keepAside(const std::string& why) {
  // Keep the bad file for inspection under a free name; never overwrite it.
  std::string aside;
  for (int n = 1; n < 1000; ++n) {
    aside = path_ + ".corrupt-" + std::to_string(n);
    if (!files::exists(aside)) break;
  }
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

void FileSettings::save() {
  if (!dirty_ || keepOff_) return;
  Value values = Value::object();
  for (const auto& [k, v] : values_) values.set(k, Value::number(v));
  Value doc = Value::object();
  doc.set("values", std::move(values));
  std::string error;
  if (!files::makeDirectories(files::directoryOf(path_)) ||
      !files::writeAtomic(path_, writeJson(doc), error)) {
    log_.error("cannot save settings to " + path_ + (error.empty() ? "" : ": " + error));
    return;
  }
  dirty_ = false;
}

}  // namespace cm
