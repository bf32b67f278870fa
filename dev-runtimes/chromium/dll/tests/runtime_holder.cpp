// Starts one environment of the runtime DLL and holds it, so a script can end
// this process in each way a client ends and check that its browser goes too.
//   chromium-runtime-holder.exe <dll> <profile folder> hold|exit|release
// Prints "ready" once the environment exists, then:
//   hold     sleeps until killed
//   exit     ends the process at once (ExitProcess, nothing released)
//   release  releases the environment, prints "released", then sleeps
#include <windows.h>

#include <cstdio>
#include <string>

#include "host/webview2/abi.h"
#include "host/webview2/com_object.h"

using namespace orvix::host::webview2;
using orvix::host::ComPtr;

using EntryPoint = HRESULT(STDAPICALLTYPE*)(
    bool, int, PCWSTR, IUnknown*, ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: chromium-runtime-holder <dll> <profile> hold|exit|release\n");
    return 2;
  }
  const std::wstring mode = argv[3];
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  HMODULE module = LoadLibraryExW(argv[1], nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  auto entry = module ? reinterpret_cast<EntryPoint>(reinterpret_cast<void*>(
                            GetProcAddress(module, "CreateWebViewEnvironmentWithOptionsInternal")))
                      : nullptr;
  if (!entry) {
    std::fprintf(stderr, "holder: no runtime entry point\n");
    return 3;
  }
  HRESULT result = S_FALSE;
  ComPtr<ICoreWebView2Environment> environment;
  auto handler = make_handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      [&](HRESULT code, ICoreWebView2Environment* created) {
        result = code;
        environment = ComPtr<ICoreWebView2Environment>::share(created);
        return S_OK;
      });
  if (FAILED(entry(true, 1, argv[2], nullptr, handler.get()))) return 4;
  MSG msg;
  while (result == S_FALSE && GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  if (FAILED(result) || !environment) {
    std::fprintf(stderr, "holder: creation failed (0x%08lx)\n", static_cast<unsigned long>(result));
    return 5;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  if (mode == L"exit") ExitProcess(0);
  if (mode == L"release") {
    environment.reset();
    handler.reset();
    std::printf("released\n");
    std::fflush(stdout);
  }
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}
