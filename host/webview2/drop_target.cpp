#include "host/webview2/drop_target.h"

#include <ole2.h>
#include <shellapi.h>

#include <optional>
#include <string>
#include <vector>

#include "host/webview2/com_object.h"
#include "host/webview2/wide.h"

namespace orvix::host::webview2 {
namespace {

FORMATETC file_list_format() {
  return FORMATETC{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

std::vector<std::string> paths_of(HDROP drop) {
  std::vector<std::string> paths;
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    const UINT length = DragQueryFileW(drop, i, nullptr, 0);
    std::wstring path(length + 1, L'\0');
    DragQueryFileW(drop, i, path.data(), length + 1);
    path.resize(length);
    paths.push_back(narrow(path));
  }
  return paths;
}

class DropTarget final : public ComObject<IDropTarget> {
 public:
  DropTarget(HWND hwnd, DragListener listener) : hwnd_(hwnd), listener_(std::move(listener)) {}

  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD, POINTL point,
                                      DWORD* effect) override {
    dragging_files_ = false;
    effect_ = DROPEFFECT_NONE;
    auto paths = read_paths(data, /*finish=*/false);
    if (!paths) {
      if (effect) *effect = DROPEFFECT_NONE;
      return S_OK;
    }
    report(event::DragEntered{std::move(*paths), client_position(point)});
    effect_ = DROPEFFECT_COPY;
    dragging_files_ = true;
    if (effect) *effect = effect_;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL point, DWORD* effect) override {
    if (dragging_files_) report(event::DragOver{client_position(point)});
    if (effect) *effect = effect_;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE DragLeave() override {
    if (dragging_files_) report(event::DragLeft{});
    dragging_files_ = false;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL point, DWORD* effect) override {
    if (dragging_files_) {
      auto paths = read_paths(data, /*finish=*/true);
      report(
          event::DragDropped{paths.value_or(std::vector<std::string>{}), client_position(point)});
    }
    dragging_files_ = false;
    if (effect) *effect = effect_;
    return S_OK;
  }

 private:
  std::optional<std::vector<std::string>> read_paths(IDataObject* data, bool finish) {
    if (!data) return std::nullopt;
    FORMATETC format = file_list_format();
    STGMEDIUM medium{};
    if (FAILED(data->GetData(&format, &medium))) return std::nullopt;
    auto drop = static_cast<HDROP>(medium.hGlobal);
    std::vector<std::string> paths = paths_of(drop);
    // The drop hands the medium over; enter only peeks at it.
    if (finish) {
      DragFinish(drop);
    } else {
      ReleaseStgMedium(&medium);
    }
    return paths;
  }

  PhysicalPosition client_position(POINTL screen) const {
    POINT point{screen.x, screen.y};
    ScreenToClient(hwnd_, &point);
    return {point.x, point.y};
  }

  void report(WindowEvent event) {
    if (listener_) listener_(std::move(event));
  }

  HWND hwnd_;
  DragListener listener_;
  DWORD effect_ = DROPEFFECT_NONE;
  bool dragging_files_ = false;
};

struct Registration {
  const DragListener* listener;
};

BOOL CALLBACK register_one(HWND hwnd, LPARAM lparam) {
  const auto* registration = reinterpret_cast<const Registration*>(lparam);
  if (RevokeDragDrop(hwnd) != DRAGDROP_E_INVALIDHWND) {
    IDropTarget* target = new_drop_target(hwnd, *registration->listener);
    RegisterDragDrop(hwnd, target);
    target->Release();  // OLE keeps its own reference while registered
  }
  return TRUE;
}

}  // namespace

IDropTarget* new_drop_target(HWND hwnd, DragListener listener) {
  return new DropTarget(hwnd, std::move(listener));
}

void register_drop_targets(HWND host, const DragListener& listener) {
  Registration registration{&listener};
  EnumChildWindows(host, register_one, reinterpret_cast<LPARAM>(&registration));
}

}  // namespace orvix::host::webview2
