#include "host/win32/drop_target.h"

#include <shellapi.h>

#include "base/text.h"
#include "host/shell/callback_guard.h"

namespace orvix::host::win32 {

std::optional<std::vector<std::string>> dropped_paths(IDataObject* data, bool finish) {
  if (!data) return std::nullopt;
  FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  if (FAILED(data->GetData(&format, &medium))) return std::nullopt;
  auto drop = static_cast<HDROP>(medium.hGlobal);
  std::vector<std::string> paths;
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    const UINT length = DragQueryFileW(drop, i, nullptr, 0);
    std::wstring path(length + 1, L'\0');
    DragQueryFileW(drop, i, path.data(), length + 1);
    path.resize(length);
    paths.push_back(narrow(path));
  }
  // A medium the data object keeps for itself goes back to it; one handed
  // over is ours to free, which for a drop is DragFinish.
  if (finish && !medium.pUnkForRelease) {
    DragFinish(drop);
  } else {
    ReleaseStgMedium(&medium);
  }
  return paths;
}

HRESULT DropTarget::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropTarget)) {
    *object = static_cast<IDropTarget*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG DropTarget::AddRef() { return ++references_; }

ULONG DropTarget::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

PhysicalPosition DropTarget::client_position(POINTL point) const {
  POINT client{point.x, point.y};
  ScreenToClient(window_, &client);
  return {client.x, client.y};
}

void DropTarget::report(WindowEvent event) {
  if (emit_) emit_(std::move(event));
}

HRESULT DropTarget::DragEnter(IDataObject* data, DWORD, POINTL point, DWORD* effect) {
  return guard<HRESULT>(E_UNEXPECTED, [&] {
    dragging_files_ = false;
    effect_ = DROPEFFECT_NONE;
    if (auto paths = dropped_paths(data, /*finish=*/false)) {
      report(event::DragEntered{std::move(*paths), client_position(point)});
      effect_ = DROPEFFECT_COPY;
      dragging_files_ = true;
    }
    if (effect) *effect = effect_;
    return S_OK;
  });
}

HRESULT DropTarget::DragOver(DWORD, POINTL point, DWORD* effect) {
  return guard<HRESULT>(E_UNEXPECTED, [&] {
    if (dragging_files_) report(event::DragOver{client_position(point)});
    if (effect) *effect = effect_;
    return S_OK;
  });
}

HRESULT DropTarget::DragLeave() {
  return guard<HRESULT>(E_UNEXPECTED, [&] {
    if (dragging_files_) report(event::DragLeft{});
    dragging_files_ = false;
    return S_OK;
  });
}

HRESULT DropTarget::Drop(IDataObject* data, DWORD, POINTL point, DWORD* effect) {
  return guard<HRESULT>(E_UNEXPECTED, [&] {
    if (dragging_files_) {
      auto paths = dropped_paths(data, /*finish=*/true);
      report(
          event::DragDropped{paths.value_or(std::vector<std::string>{}), client_position(point)});
    }
    dragging_files_ = false;
    if (effect) *effect = effect_;
    return S_OK;
  });
}

}  // namespace orvix::host::win32
