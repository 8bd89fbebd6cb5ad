// Liveness tokens: every scene object and component owns one; handles keep a
// weak copy and so know when their target is gone.
#pragma once

#include <memory>

namespace cm {

using LifeToken = std::shared_ptr<const char>;
using WeakLife = std::weak_ptr<const char>;

class Lifetime {
 public:
  Lifetime() : token_(std::make_shared<const char>(0)) {}
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;
  virtual ~Lifetime() = default;

  WeakLife weakLife() const { return token_; }
  bool alive() const { return token_ != nullptr; }

 protected:
  // Called on destruction requests: handles see the target as gone at once,
  // even though its memory lives until the scene releases it.
  void endLife() { token_.reset(); }

 private:
  LifeToken token_;
};

}  // namespace cm
