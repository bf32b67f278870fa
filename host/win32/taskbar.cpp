#include "host/win32/taskbar.h"

#include <shobjidl.h>

#include "host/win32/handles.h"

namespace orvix::host::win32 {

void set_taskbar_button(HWND window, bool skip_taskbar) {
  ComPtr<ITaskbarList> taskbar;
  if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList,
                              reinterpret_cast<void**>(taskbar.put())))) {
    return;
  }
  if (skip_taskbar) {
    taskbar->DeleteTab(window);
  } else {
    taskbar->AddTab(window);
  }
}

}  // namespace orvix::host::win32
