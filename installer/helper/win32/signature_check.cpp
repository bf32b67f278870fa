#include "installer/helper/win32/signature_check.h"

#include <softpub.h>
#include <wintrust.h>

#include "host/win32/system_api.h"

namespace orvix::installer::win32 {

std::optional<int32_t> verify_signature(const wchar_t* path, HANDLE file) {
  using VerifyFn = LONG(WINAPI*)(HWND, GUID*, LPVOID);
  const auto verify = host::win32::find<VerifyFn>(L"wintrust.dll", "WinVerifyTrust");
  if (!verify) return std::nullopt;

  WINTRUST_FILE_INFO file_info = {};
  file_info.cbStruct = sizeof file_info;
  file_info.pcwszFilePath = path;
  // The handle we hold open (writes denied) is the file that is checked and
  // then run, so nothing can be swapped in between.
  file_info.hFile = file;

  WINTRUST_DATA data = {};
  data.cbStruct = sizeof data;
  data.dwUIChoice = WTD_UI_NONE;
  data.fdwRevocationChecks = WTD_REVOKE_NONE;
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &file_info;
  data.dwStateAction = WTD_STATEACTION_VERIFY;
  data.dwProvFlags = WTD_SAFER_FLAG;

  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  const LONG result = verify(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  data.dwStateAction = WTD_STATEACTION_CLOSE;
  verify(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  return static_cast<int32_t>(result);
}

}  // namespace orvix::installer::win32
