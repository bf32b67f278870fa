#include "host/webview2/drop_target.h"

#include <ole2.h>

#include "host/win32/drop_target.h"

namespace orvix::host::webview2 {
namespace {

struct Registration {
  const DragListener* listener;
};

BOOL CALLBACK register_one(HWND hwnd, LPARAM lparam) {
  const auto* registration = reinterpret_cast<const Registration*>(lparam);
  if (RevokeDragDrop(hwnd) != DRAGDROP_E_INVALIDHWND) {
    IDropTarget* target = new win32::DropTarget(hwnd, *registration->listener);
    RegisterDragDrop(hwnd, target);
    target->Release();  // OLE keeps its own reference while registered
  }
  return TRUE;
}

}  // namespace

void register_drop_targets(HWND host, const DragListener& listener) {
  Registration registration{&listener};
  EnumChildWindows(host, register_one, reinterpret_cast<LPARAM>(&registration));
}

}  // namespace orvix::host::webview2
