#include "installer/helper/win32/close_client.h"

#include <windows.h>

#include <vector>

#include "base/text.h"
#include "host/win32/handles.h"
#include "host/window/window_class.h"
#include "installer/helper/client_windows.h"

namespace orvix::installer::win32 {
namespace {

using host::win32::UniqueKernelHandle;

struct Search {
  std::wstring class_name;
  std::string client_path;
  std::vector<UniqueKernelHandle> processes;
};

std::string process_image(HANDLE process) {
  std::wstring path(32768, L'\0');
  DWORD size = static_cast<DWORD>(path.size());
  if (!QueryFullProcessImageNameW(process, 0, path.data(), &size)) return {};
  path.resize(size);
  return narrow(path);
}

BOOL CALLBACK visit_window(HWND window, LPARAM context) {
  auto& search = *reinterpret_cast<Search*>(context);
  wchar_t class_name[64] = {};
  if (GetClassNameW(window, class_name, 64) == 0 || search.class_name != class_name) return TRUE;
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  UniqueKernelHandle process(
      OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, pid));
  if (!process || !is_installed_client(process_image(process.get()), search.client_path)) {
    return TRUE;
  }
  PostMessageW(window, WM_CLOSE, 0, 0);
  search.processes.push_back(std::move(process));
  return TRUE;
}

}  // namespace

bool close_running_client(const std::wstring& client_path, unsigned wait_seconds) {
  Search search{widen(host::kDefaultWindowClassName), narrow(client_path), {}};
  EnumWindows(visit_window, reinterpret_cast<LPARAM>(&search));
  for (const auto& process : search.processes) {
    if (WaitForSingleObject(process.get(), wait_seconds * 1000) != WAIT_OBJECT_0) return false;
  }
  return true;
}

}  // namespace orvix::installer::win32
