// Reference handles and bounds-checked arrays for component fields.
//
// A Ref<T> never owns its target. Using an empty handle, or one whose object
// has been destroyed, throws MissingReference naming the field; indexing an
// Array outside its bounds throws IndexOutOfRange. The field name is given
// to the handle by the component's registration (see reflect.h).
#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "platform/errors.h"
#include "platform/lifetime.h"

namespace cm {

template <class T>
class Ref {
 public:
  using Target = T;
  Ref() = default;
  Ref(std::nullptr_t) {}                                    // NOLINT: implicit like a pointer
  Ref(T& target) : ptr_(&target), life_(lifeOf(target)) {}  // NOLINT
  Ref(T* target) : ptr_(target), life_(target ? lifeOf(*target) : WeakLife{}) {}  // NOLINT
  Ref(const Ref&) = default;
  // The name belongs to the field, not to the target: assigning a new target
  // (scene loading, code setting the field) keeps the name the field was given.
  Ref& operator=(const Ref& o) {
    ptr_ = o.ptr_;
    life_ = o.life_;
    if (!field_) field_ = o.field_;
    return *this;
  }

  // True when the handle names a live object.
  bool valid() const { return ptr_ != nullptr && !life_.expired(); }
  explicit operator bool() const { return valid(); }
  // True when the handle was never set (as opposed to set and since destroyed).
  bool empty() const { return ptr_ == nullptr; }

  T& get() const {
    if (ptr_ == nullptr) throw MissingReference(name());
    if (life_.expired()) throw MissingReference(name(), true);
    return *ptr_;
  }
  T* operator->() const { return &get(); }
  T& operator*() const { return get(); }
  // Raw pointer or nullptr, for code that checks before use (the engine, equality).
  T* tryGet() const { return valid() ? ptr_ : nullptr; }

  bool operator==(const Ref& o) const { return tryGet() == o.tryGet(); }
  bool operator!=(const Ref& o) const { return !(*this == o); }

  void setFieldName(const char* n) { field_ = n; }
  std::string name() const { return field_ ? field_ : "<unnamed>"; }

 private:
  template <class U>
  static WeakLife lifeOf(U& t) {
    return t.weakLife();
  }
  T* ptr_ = nullptr;
  WeakLife life_;
  const char* field_ = nullptr;
};

template <class T>
class Array {
 public:
  using Element = T;
  Array() = default;
  Array(std::initializer_list<T> init) : items_(init) {}
  explicit Array(std::vector<T> v) : items_(std::move(v)) {}
  Array(const Array&) = default;
  Array(Array&&) noexcept = default;
  // As with Ref, assigning new contents keeps the field's name, and the new
  // elements take it.
  Array& operator=(const Array& o) { return assign(o.items_, o.field_); }
  Array& operator=(Array&& o) noexcept {
    items_ = std::move(o.items_);
    if (!field_) field_ = o.field_;
    nameElements();
    return *this;
  }

  T& operator[](long i) { return items_[check(i)]; }
  const T& operator[](long i) const { return items_[check(i)]; }
  int length() const { return static_cast<int>(items_.size()); }
  bool isEmpty() const { return items_.empty(); }
  void resize(size_t n) {
    items_.resize(n);
    nameElements();
  }
  void push_back(T v) {
    items_.push_back(std::move(v));
    nameElements();
  }
  void clear() { items_.clear(); }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  std::vector<T>& items() { return items_; }
  const std::vector<T>& items() const { return items_; }
  bool operator==(const Array& o) const { return items_ == o.items_; }

  void setFieldName(const char* n) {
    field_ = n;
    nameElements();
  }

 private:
  size_t check(long i) const {
    if (i < 0 || static_cast<size_t>(i) >= items_.size())
      throw IndexOutOfRange(field_ ? field_ : "<unnamed>", i, items_.size());
    return static_cast<size_t>(i);
  }
  void nameElements() {
    if constexpr (requires(T & t) { t.setFieldName(""); }) {
      if (field_)
        for (auto& e : items_) e.setFieldName(field_);
    }
  }
  Array& assign(const std::vector<T>& items, const char* otherField) {
    if (&items != &items_) items_ = items;
    if (!field_) field_ = otherField;
    nameElements();
    return *this;
  }
  std::vector<T> items_;
  const char* field_ = nullptr;
};

}  // namespace cm
