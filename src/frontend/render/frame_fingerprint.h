// A hash of everything a frame shows, so that a screen which has not changed
// since its last drawn frame (a menu nobody touches) is not drawn again: the
// window keeps showing the last picture, and the host may wait for input.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace cm::frontend {

// FNV-1a over bytes, 64 bits.
class Fingerprint {
 public:
  void add(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) hash_ = (hash_ ^ p[i]) * 1099511628211ull;
  }
  template <class T>
  void add(const T& value) {
    add(&value, sizeof value);
  }
  void add(const std::string& s) { add(s.data(), s.size()); }
  uint64_t value() const { return hash_; }

 private:
  uint64_t hash_ = 14695981039346656037ull;
};

}  // namespace cm::frontend
