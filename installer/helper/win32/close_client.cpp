#include "installer/helper/win32/close_client.h"

#include <windows.h>
// windows.h first: the common-controls header relies on it.
#include <commctrl.h>

#include <map>
#include <optional>
#include <vector>

#include "base/text.h"
#include "host/win32/handles.h"
#include "host/window/window_class.h"
#include "installer/helper/client_windows.h"

namespace orvix::installer::win32 {
namespace {

using host::win32::UniqueKernelHandle;

// A file as the file system knows it, whichever name it was opened by: a
// short 8.3 name, a substituted drive or a linked folder all lead to the same
// volume and file index.
struct FileIdentity {
  DWORD volume = 0;
  DWORD index_high = 0;
  DWORD index_low = 0;
  bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> file_identity(const std::wstring& path) {
  // Opened for its attributes only and sharing everything, so that neither a
  // running client nor the installer's own writes are disturbed.
  HANDLE raw = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (raw == INVALID_HANDLE_VALUE) return std::nullopt;
  UniqueKernelHandle file(raw);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file.get(), &info)) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

std::wstring process_image(HANDLE process) {
  std::wstring path(32768, L'\0');
  DWORD size = static_cast<DWORD>(path.size());
  if (!QueryFullProcessImageNameW(process, 0, path.data(), &size)) return {};
  path.resize(size);
  return path;
}

std::string window_text(HWND window, bool class_name) {
  wchar_t text[256] = {};
  const int length =
      class_name ? GetClassNameW(window, text, 256) : GetWindowTextW(window, text, 256);
  return length > 0 ? narrow(std::wstring(text, static_cast<size_t>(length))) : std::string();
}

struct Search {
  std::string client_class;
  FileIdentity client;
  // Every process looked at, and for the installed client's the handle to wait on.
  std::map<DWORD, std::optional<UniqueKernelHandle>> processes;
};

// The process behind a window, when it runs the installed client.
HANDLE installed_client_process(Search& search, DWORD pid) {
  auto known = search.processes.find(pid);
  if (known == search.processes.end()) {
    UniqueKernelHandle process(
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, pid));
    std::optional<UniqueKernelHandle> client;
    if (process && file_identity(process_image(process.get())) == search.client) {
      client = std::move(process);
    }
    known = search.processes.emplace(pid, std::move(client)).first;
  }
  return known->second ? known->second->get() : nullptr;
}

BOOL CALLBACK visit_window(HWND window, LPARAM context) {
  auto& search = *reinterpret_cast<Search*>(context);
  const auto request =
      close_request_for(window_text(window, true), window_text(window, false), search.client_class);
  if (request == CloseRequest::None) return TRUE;
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (!installed_client_process(search, pid)) return TRUE;
  if (request == CloseRequest::CloseWindow) {
    PostMessageW(window, WM_CLOSE, 0, 0);
  } else {
    PostMessageW(window, TDM_CLICK_BUTTON, IDOK, 0);
  }
  return TRUE;
}

}  // namespace

bool close_running_client(const std::wstring& client_path, unsigned wait_seconds) {
  const auto client = file_identity(client_path);
  if (!client) return true;  // nothing installed there that could be running
  Search search{std::string(host::kDefaultWindowClassName), *client, {}};
  EnumWindows(visit_window, reinterpret_cast<LPARAM>(&search));
  for (const auto& [pid, process] : search.processes) {
    if (process && WaitForSingleObject(process->get(), wait_seconds * 1000) != WAIT_OBJECT_0) {
      return false;
    }
  }
  return true;
}

}  // namespace orvix::installer::win32
