// The counted pointer. The count lies in the object (see PtrInterface.h), so a plain pointer to a
// live object can always become a counted one. Look-ups therefore return plain pointers: take a
// `Ptr` to keep the object across a call that may delete it.
#pragma once

#include <concepts>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace Mox {

template <class T>
class Ptr {
 public:
  Ptr() = default;
  Ptr(std::nullptr_t) {}
  Ptr(T* object) : object_(object) {
    if (object_) object_->referenceInc();
  }
  Ptr(const Ptr& other) : Ptr(other.object_) {}
  Ptr(Ptr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}

  template <class U>
  requires std::convertible_to<U*, T*> Ptr(const Ptr<U>& other) : Ptr(other.get()) {}

  // The static analyser can't follow a reference count, and takes every release for the last.
#ifdef __clang_analyzer__
  ~Ptr();
#else
  ~Ptr() {
    if (object_) object_->referenceDec();
  }
#endif

  /// The old object is released last, so its destructor already sees the new value.
  Ptr& operator=(Ptr other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }

  bool operator==(const Ptr&) const = default;
  bool operator==(const T* object) const { return object_ == object; }

 private:
  template <class U, class... Args>
  friend Ptr<U> make(Args&&... args);

  T* object_ = nullptr;
};

/// Builds a counted object. Its constructor may already hand out references to it.
template <class T, class... Args>
Ptr<T> make(Args&&... args) {
  Ptr<T> ptr;
  ptr.object_ = new T(std::forward<Args>(args)...);
  return ptr;
}

/// How an attribute is read: a counted pointer as a plain one, anything else as a copy.
template <class T>
const T& plain(const T& value) {
  return value;
}
template <class T>
T* plain(const Ptr<T>& value) {
  return value.get();
}
/// A value may ask to be read by address, which is good until its collection changes.
template <class T>
requires(T::moxReadInPlace) const T* plain(const T& value) { return &value; }
template <class T>
using Plain = std::remove_cvref_t<decltype(plain(std::declval<const T&>()))>;

}  // namespace Mox
