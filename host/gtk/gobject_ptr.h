// Owners for GLib and GObject references, so that every reference the shell
// takes is given back on every path.
#pragma once

#include <glib-object.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace orvix::host::gtk {

// One strong reference to a GObject (g_object_unref when released).
template <typename T>
class GObjectPtr {
 public:
  GObjectPtr() = default;
  // Takes over a reference the caller already holds.
  static GObjectPtr adopt(T* object) { return GObjectPtr(object); }
  // Takes a new reference of its own (g_object_ref_sink: a floating
  // reference becomes ours, any other is added to).
  static GObjectPtr share(T* object) {
    if (object) g_object_ref_sink(object);
    return GObjectPtr(object);
  }
  GObjectPtr(GObjectPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  GObjectPtr& operator=(GObjectPtr&& other) noexcept {
    if (this != &other) reset(std::exchange(other.object_, nullptr));
    return *this;
  }
  GObjectPtr(const GObjectPtr&) = delete;
  GObjectPtr& operator=(const GObjectPtr&) = delete;
  ~GObjectPtr() { reset(); }

  T* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  void reset(T* object = nullptr) {
    if (object_) g_object_unref(object_);
    object_ = object;
  }

 private:
  explicit GObjectPtr(T* object) : object_(object) {}
  T* object_ = nullptr;
};

// What GLib hands over that is not a GObject, released with its own call.
template <auto Release>
struct GLibRelease {
  template <typename T>
  void operator()(T* value) const {
    Release(value);
  }
};
template <typename T, auto Release>
using GLibPtr = std::unique_ptr<T, GLibRelease<Release>>;

using GCharPtr = GLibPtr<gchar, g_free>;
using GErrorPtr = GLibPtr<GError, g_error_free>;
using GVariantPtr = GLibPtr<GVariant, g_variant_unref>;
using GBytesPtr = GLibPtr<GBytes, g_bytes_unref>;

// The text of a string GLib hands over, which is freed once copied;
// `fallback` when there is none.
inline std::string take_string(gchar* text, std::string_view fallback = {}) {
  const GCharPtr owned(text);
  return owned ? std::string(owned.get()) : std::string(fallback);
}

// One reference to a GSource; destroying the owner also takes the source out
// of its main context, so that its callback can no longer run.
class AttachedSource {
 public:
  AttachedSource() = default;
  explicit AttachedSource(GSource* source) : source_(source) {}
  AttachedSource(AttachedSource&& other) noexcept
      : source_(std::exchange(other.source_, nullptr)) {}
  AttachedSource& operator=(AttachedSource&& other) noexcept {
    if (this != &other) {
      reset();
      source_ = std::exchange(other.source_, nullptr);
    }
    return *this;
  }
  AttachedSource(const AttachedSource&) = delete;
  AttachedSource& operator=(const AttachedSource&) = delete;
  ~AttachedSource() { reset(); }

  GSource* get() const { return source_; }
  void reset() {
    if (!source_) return;
    g_source_destroy(source_);
    g_source_unref(std::exchange(source_, nullptr));
  }

 private:
  GSource* source_ = nullptr;
};

}  // namespace orvix::host::gtk
