#include "host/win32/drop_target.h"

#include <shellapi.h>

#include "host/win32/proc_guard.h"
#include "host/win32/wide_text.h"

namespace orvix::host::win32 {

std::vector<std::string> dropped_paths(IDataObject* data) {
  std::vector<std::string> paths;
  FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  if (!data || FAILED(data->GetData(&format, &medium))) return paths;
  if (auto drop = static_cast<HDROP>(GlobalLock(medium.hGlobal))) {
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      const UINT length = DragQueryFileW(drop, i, nullptr, 0);
      std::wstring path(length + 1, L'\0');
      DragQueryFileW(drop, i, path.data(), length + 1);
      path.resize(length);
      paths.push_back(narrow(path));
    }
    GlobalUnlock(medium.hGlobal);
  }
  ReleaseStgMedium(&medium);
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

HRESULT DropTarget::DragEnter(IDataObject* data, DWORD, POINTL point, DWORD* effect) {
  return guard<HRESULT>(E_UNEXPECTED, [&] {
    std::vector<std::string> paths = dropped_paths(data);
    has_files_ = !paths.empty();
    *effect = has_files_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    emit_(event::DragEntered{std::move(paths), client_position(point)});
    return S_OK;
  });
}

HRESULT DropTarget::DragOver(DWORD, POINTL point, DWORD* effect) {
  return guard<HRESULT>(E_UNEXPECTED, [&] {
    *effect = has_files_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    emit_(event::DragOver{client_position(point)});
    return S_OK;
  });
}

HRESULT DropTarget::DragLeave() {
  return guard<HRESULT>(E_UNEXPECTED, [&] {
    emit_(event::DragLeft{});
    return S_OK;
  });
}

HRESULT DropTarget::Drop(IDataObject* data, DWORD, POINTL point, DWORD* effect) {
  return guard<HRESULT>(E_UNEXPECTED, [&] {
    std::vector<std::string> paths = dropped_paths(data);
    *effect = paths.empty() ? DROPEFFECT_NONE : DROPEFFECT_COPY;
    emit_(event::DragDropped{std::move(paths), client_position(point)});
    return S_OK;
  });
}

}  // namespace orvix::host::win32
