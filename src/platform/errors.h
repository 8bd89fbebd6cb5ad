// Errors a component's hook can raise by using scene data wrongly. The loop
// catches them around every hook call, logs one error naming the component,
// and goes on with the next call.
#pragma once

#include <stdexcept>
#include <string>

namespace cm {

class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A reference field that is empty or whose object no longer exists was used.
class MissingReference : public ScriptError {
 public:
  explicit MissingReference(const std::string& field, bool destroyed = false)
      : ScriptError(destroyed ? "the object of field '" + field + "' has been destroyed"
                              : "field '" + field + "' is not assigned"),
        field_(field) {}
  const std::string& field() const { return field_; }

 private:
  std::string field_;
};

// An array was indexed outside its bounds.
class IndexOutOfRange : public ScriptError {
 public:
  IndexOutOfRange(const std::string& field, long index, size_t size)
      : ScriptError("index " + std::to_string(index) + " is outside array '" + field +
                    "' of length " + std::to_string(size)),
        field_(field) {}
  const std::string& field() const { return field_; }

 private:
  std::string field_;
};

}  // namespace cm
