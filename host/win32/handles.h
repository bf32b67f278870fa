// Owners for the Win32 handles and COM interface pointers of the window layer:
// each is released exactly once, by its owner's destructor.
#pragma once

#include <windows.h>

#include <utility>

#include "host/win32/com_ptr.h"

namespace orvix::host::win32 {

template <typename Handle, typename Traits>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(Handle handle) : handle_(handle) {}
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { reset(); }

  Handle get() const { return handle_; }
  explicit operator bool() const { return handle_ != Handle{}; }
  Handle release() { return std::exchange(handle_, Handle{}); }
  void reset(Handle handle = Handle{}) {
    if (handle_ != Handle{}) Traits::close(handle_);
    handle_ = handle;
  }

 private:
  Handle handle_{};
};

struct IconTraits {
  static void close(HICON icon) { DestroyIcon(icon); }
};
struct ModuleTraits {
  static void close(HMODULE module) { FreeLibrary(module); }
};
struct KernelHandleTraits {
  static void close(HANDLE handle) { CloseHandle(handle); }
};
struct WindowTraits {
  static void close(HWND window) { DestroyWindow(window); }
};
struct RegistryKeyTraits {
  static void close(HKEY key) { RegCloseKey(key); }
};

using UniqueIcon = UniqueHandle<HICON, IconTraits>;
using UniqueModule = UniqueHandle<HMODULE, ModuleTraits>;
using UniqueKernelHandle = UniqueHandle<HANDLE, KernelHandleTraits>;
using UniqueWindow = UniqueHandle<HWND, WindowTraits>;
using UniqueRegistryKey = UniqueHandle<HKEY, RegistryKeyTraits>;

}  // namespace orvix::host::win32
