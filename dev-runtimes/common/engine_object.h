// The COM plumbing both development runtimes share: engine objects that
// answer for every version of their interface chain, the strings the engine
// hands out, and the handler lists behind its events.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/webview2/abi.h"
#include "host/webview2/com_object.h"
#include "host/win32/com_ptr.h"

namespace orvix::dev_runtimes {

using host::ComPtr;
using namespace host::webview2;  // the engine's interface declarations

// Engine objects alive in this library, for DllCanUnloadNow.
std::atomic<long>& live_objects();

// The module holding this code (a runtime's DLL, or the executable a runtime
// is linked into): its windows' classes, its folder.
HMODULE runtime_module();

template <typename... Interfaces>
bool is_one_of(REFIID riid) {
  return (IsEqualIID(riid, Interfaces::kIid) || ...);
}

// `Top` is the most derived interface the object implements; `Chain` lists
// every interface (Top included) whose IID it answers, all of which Top
// derives from: the host asks for ICoreWebView2_13, ICoreWebView2Settings9 and
// so on. Reference counting is the host's own COM base.
template <typename Top, typename... Chain>
class EngineObject : public ComObject<Top> {
 public:
  EngineObject() { ++live_objects(); }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!offers(riid)) return E_NOINTERFACE;
    *out = static_cast<Top*>(this);
    this->AddRef();
    return S_OK;
  }

 protected:
  ~EngineObject() override { --live_objects(); }
  // Which interfaces the object answers; a runtime that plays an older
  // engine narrows it.
  virtual bool offers(REFIID riid) const {
    return IsEqualIID(riid, IID_IUnknown) || is_one_of<Top, Chain...>(riid);
  }
};

// A new object with the caller's reference.
template <typename T, typename... Args>
ComPtr<T> make_object(Args&&... args) {
  return ComPtr<T>::adopt(new T(std::forward<Args>(args)...));
}

// A CoTaskMemAlloc copy, as the engine hands out strings; null when memory
// ran out.
LPWSTR co_string(const std::string& utf8);
LPWSTR co_string(const std::wstring& text);
// A string property's answer: the copy in `out`.
HRESULT out_string(LPWSTR* out, const std::string& utf8);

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

}  // namespace orvix::dev_runtimes
