// The shell's OLE drop target, for the window's own area and for the engine's
// windows alike: files dragged over it become drag events, with the paths and
// the cursor in the client coordinates of the window it is registered on.
// Drags that carry no files are not reported.
#pragma once

#include <ole2.h>

#include <atomic>
#include <functional>
#include <optional>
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
  ~DropTarget() = default;
  PhysicalPosition client_position(POINTL point) const;
  void report(WindowEvent event);

  std::atomic<ULONG> references_{1};
  HWND window_;
  Emit emit_;
  DWORD effect_ = DROPEFFECT_NONE;
  bool dragging_files_ = false;
};

// The file paths (UTF-8) of a CF_HDROP data object, in its order; unset when
// it holds no file list. `finish` hands the medium back as a drop does
// (DragFinish); otherwise it is only looked at.
std::optional<std::vector<std::string>> dropped_paths(IDataObject* data, bool finish);

}  // namespace orvix::host::win32
