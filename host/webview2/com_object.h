// Reference counting and QueryInterface for the COM objects the host itself
// implements (options, handlers, the drop target).
#pragma once

#include <oleidl.h>
#include <unknwn.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <utility>

#include "host/shell/callback_guard.h"
#include "host/win32/com_ptr.h"

namespace orvix::host::webview2 {

template <typename T>
constexpr const IID& interface_id() {
  return T::kIid;
}
template <>
inline const IID& interface_id<IDropTarget>() {
  return IID_IDropTarget;
}

// Implements IUnknown for every interface in `Interfaces`; the first one
// answers for IUnknown itself.
template <typename First, typename... Rest>
class ComObject : public First, public Rest... {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, interface_id<First>())) {
      *out = static_cast<First*>(this);
    } else {
      (void)(offer<Rest>(riid, out) || ...);
    }
    if (!*out) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~ComObject() = default;

 private:
  template <typename T>
  bool offer(REFIID riid, void** out) {
    if (!IsEqualIID(riid, interface_id<T>())) return false;
    *out = static_cast<T*>(this);
    return true;
  }

  std::atomic<ULONG> refs_{1};
};

// A completion or event handler whose Invoke calls a C++ callable. The
// engine calls it from its own frames: a fatal error is kept for the run loop
// (and the engine told E_UNEXPECTED) instead of unwinding through them.
template <typename Interface, typename Method>
class Handler;

template <typename Interface, typename... Args>
class Handler<Interface, HRESULT (STDMETHODCALLTYPE Interface::*)(Args...)> final
    : public ComObject<Interface> {
 public:
  explicit Handler(std::function<HRESULT(Args...)> fn) : fn_(std::move(fn)) {}
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override {
    return host::guard<HRESULT>(E_UNEXPECTED, [&] { return fn_(args...); });
  }

 private:
  std::function<HRESULT(Args...)> fn_;
};

template <typename Interface, typename Fn>
ComPtr<Interface> make_handler(Fn fn) {
  using H = Handler<Interface, decltype(&Interface::Invoke)>;
  return ComPtr<Interface>::adopt(new H(std::move(fn)));
}

}  // namespace orvix::host::webview2
