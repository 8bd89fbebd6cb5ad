// Animation controller with named integer parameters. The stand animation
// reads them; the headless engine only keeps the values.
#pragma once

#include <map>
#include <string>

#include "platform/component.h"
#include "platform/reflect.h"

namespace cm {

class Animator : public Component {
 public:
  void setInteger(const std::string& name, int value) { ints_[name] = value; }
  int getInteger(const std::string& name) const {
    auto it = ints_.find(name);
    return it == ints_.end() ? 0 : it->second;
  }
  std::string controller;  // name of the animation this animator plays
  static void describe(TypeBuilder<Animator>& t) { t.field("controller", &Animator::controller); }

 private:
  std::map<std::string, int> ints_;
};

}  // namespace cm
