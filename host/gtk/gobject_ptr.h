// Owns one reference to a GObject (or a type with its own unref function).
#pragma once

#include <glib-object.h>

#include <utility>

namespace orvix::host::gtk {

template <typename T, void (*Unref)(gpointer) = g_object_unref>
class GObjectPtr {
 public:
  GObjectPtr() = default;
  // Takes over a reference the caller owns.
  static GObjectPtr take(T* object) {
    GObjectPtr ptr;
    ptr.object_ = object;
    return ptr;
  }
  // Adds a reference of its own.
  static GObjectPtr share(T* object) {
    if (object) g_object_ref(object);
    return take(object);
  }
  GObjectPtr(const GObjectPtr& other) : object_(other.object_) {
    if (object_) g_object_ref(object_);
  }
  GObjectPtr(GObjectPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  GObjectPtr& operator=(GObjectPtr other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~GObjectPtr() {
    if (object_) Unref(object_);
  }
  T* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  T* object_ = nullptr;
};

}  // namespace orvix::host::gtk
