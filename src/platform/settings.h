// Stored settings: integers by key that survive restarts.
#pragma once

#include <string>

namespace cm {

class StoredSettings {
 public:
  virtual ~StoredSettings() = default;
  virtual bool hasKey(const std::string& key) const = 0;
  virtual int getInt(const std::string& key, int fallback = 0) const = 0;
  virtual void setInt(const std::string& key, int value) = 0;
  // Writes the values out; they are also written when the engine shuts down.
  // False when they could not be (the store has logged why).
  virtual bool save() = 0;
};

}  // namespace cm
