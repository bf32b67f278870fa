// The window's own OLE drop target: files dragged over the window become
// drag events. The web view handles drops over its own area itself.
#pragma once

#include <ole2.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "host/window/events.h"

namespace orvix::host::win32 {

class DropTarget final : public IDropTarget {
 public:
  using Emit = std::function<void(WindowEvent)>;
  DropTarget(HWND window, Emit emit) : window_(window), emit_(std::move(emit)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL point,
                                      DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL point, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragLeave() override;
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL point,
                                 DWORD* effect) override;

 private:
  PhysicalPosition client_position(POINTL point) const;

  std::atomic<ULONG> references_{1};
  HWND window_;
  Emit emit_;
  bool has_files_ = false;
};

// The file paths of a CF_HDROP data object (UTF-8); empty when it holds none.
std::vector<std::string> dropped_paths(IDataObject* data);

}  // namespace orvix::host::win32
