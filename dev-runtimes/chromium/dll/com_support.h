// Reference counting and QueryInterface for the runtime's engine objects. An
// object answers for every version of its interface chain it implements (the
// host asks for ICoreWebView2_13, ICoreWebView2Settings9 and so on), and the
// library counts its live objects for DllCanUnloadNow.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "host/webview2/abi.h"
#include "host/win32/com_ptr.h"

namespace orvix::chromium::dll {

using host::ComPtr;
using namespace host::webview2;  // the engine's interface declarations

std::atomic<long>& live_objects();

// This library's own module (its windows' classes, its folder).
HMODULE runtime_module();

template <typename... Interfaces>
bool is_one_of(REFIID riid) {
  return (IsEqualIID(riid, Interfaces::kIid) || ...);
}

// `Top` is the most derived interface the object implements; `Chain` lists
// every interface (Top included) whose IID it answers, all of which Top
// derives from.
template <typename Top, typename... Chain>
class EngineObject : public Top {
 public:
  EngineObject() { ++live_objects(); }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !is_one_of<Top, Chain...>(riid)) return E_NOINTERFACE;
    *out = static_cast<Top*>(this);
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
  virtual ~EngineObject() { --live_objects(); }

 private:
  std::atomic<ULONG> refs_{1};
};

// A new object with the caller's reference.
template <typename T, typename... Args>
ComPtr<T> make_object(Args&&... args) {
  return ComPtr<T>::adopt(new T(std::forward<Args>(args)...));
}

// A CoTaskMemAlloc copy, as the engine hands out strings.
LPWSTR co_string(const std::string& utf8);
LPWSTR co_string(const std::wstring& text);

// Every handler added for one event, called in the order added.
template <typename Handler>
class EventHandlers {
 public:
  HRESULT add(Handler* handler, EventToken* token) {
    if (!handler) return E_INVALIDARG;
    const int64_t id = ++last_;
    entries_.emplace_back(id, ComPtr<Handler>::share(handler));
    if (token) token->value = id;
    return S_OK;
  }
  // A handler may add or close things while it runs: the callers iterate a
  // copy.
  template <typename Sender, typename Args>
  void raise(Sender* sender, Args* args) const {
    auto copy = entries_;
    for (auto& [id, handler] : copy) handler->Invoke(sender, args);
  }
  void clear() { entries_.clear(); }
  bool empty() const { return entries_.empty(); }

 private:
  int64_t last_ = 0;
  std::vector<std::pair<int64_t, ComPtr<Handler>>> entries_;
};

}  // namespace orvix::chromium::dll
