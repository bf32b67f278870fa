// An owning reference to a COM interface: Release on destruction, AddRef on
// copy, QueryInterface by the interface's own kIid. Shared by the window layer
// (system interfaces) and the web view layer (the engine's interfaces), so it
// lives in their common namespace.
#pragma once

#include <unknwn.h>
#include <windows.h>

#include <utility>

namespace orvix::host {

template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  // Takes over a reference the caller already owns (an out parameter's).
  static ComPtr adopt(T* raw) {
    ComPtr p;
    p.ptr_ = raw;
    return p;
  }
  // Adds a reference of its own.
  static ComPtr share(T* raw) {
    if (raw) raw->AddRef();
    return adopt(raw);
  }
  ComPtr(const ComPtr& other) : ptr_(other.ptr_) {
    if (ptr_) ptr_->AddRef();
  }
  ComPtr(ComPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(ptr_, other.ptr_);
    return *this;
  }
  ~ComPtr() { reset(); }

  void reset() {
    if (T* p = std::exchange(ptr_, nullptr)) p->Release();
  }
  T* get() const { return ptr_; }
  T* operator->() const { return ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }
  // For out parameters: releases what is held and hands out the slot.
  T** put() {
    reset();
    return &ptr_;
  }
  T* detach() { return std::exchange(ptr_, nullptr); }

  // Null when the object does not offer `U`.
  template <typename U>
  ComPtr<U> query() const {
    ComPtr<U> out;
    if (ptr_) ptr_->QueryInterface(U::kIid, reinterpret_cast<void**>(out.put()));
    return out;
  }

 private:
  T* ptr_ = nullptr;
};

}  // namespace orvix::host
