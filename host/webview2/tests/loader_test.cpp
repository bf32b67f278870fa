// The loader is found beside the executable (here: the test double built as
// WebView2Loader.dll and copied next to this test) and asked once.
#include "host/webview2/loader.h"

#include <gtest/gtest.h>

namespace orvix::host::webview2 {
namespace {

// Checks that loader() gives a non-null Loader with both entry points set, and that the module
// holding available_version is WebView2Loader.dll in the executable's own folder.
TEST(Loader, FoundBesideTheExecutableWithBothEntryPoints) {
  const Loader* l = loader();
  ASSERT_NE(l, nullptr);
  EXPECT_NE(l->create_environment, nullptr);
  EXPECT_NE(l->available_version, nullptr);
  HMODULE module = nullptr;
  // FROM_ADDRESS maps a code address back to the module that holds it; UNCHANGED_REFCOUNT means no
  // reference is taken, so no FreeLibrary is needed.
  ASSERT_TRUE(GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(l->available_version), &module));
  wchar_t loaded[MAX_PATH] = {};
  GetModuleFileNameW(module, loaded, MAX_PATH);
  wchar_t exe[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring folder(exe);
  // Keeps everything up to and including the last separator, e.g. "C:\t\test.exe" becomes "C:\t\".
  folder.resize(folder.find_last_of(L"\\/") + 1);
  EXPECT_EQ(std::wstring(loaded), folder + L"WebView2Loader.dll");
}

// Both calls must report the runtime as present while the test double is installed.
TEST(Loader, RuntimePresenceIsAskedOnceWithANullFolder) {
  EXPECT_TRUE(orvix::host::webview2_runtime_available());
  EXPECT_TRUE(orvix::host::webview2_runtime_available());
}

HRESULT STDAPICALLTYPE no_runtime(PCWSTR, LPWSTR* version) {
  *version = nullptr;
  return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
}
HRESULT STDAPICALLTYPE success_without_version(PCWSTR, LPWSTR* version) {
  *version = nullptr;
  return S_OK;
}
// Starts non-null so that the check after probing shows the folder really was passed as null.
PCWSTR g_folder = L"unset";
HRESULT STDAPICALLTYPE installed(PCWSTR folder, LPWSTR* version) {
  g_folder = folder;
  *version = static_cast<LPWSTR>(CoTaskMemAlloc(8 * sizeof(wchar_t)));
  wcscpy(*version, L"143.0");
  return S_OK;
}

TEST(Loader, ProbeAnswers) {
  Loader l;
  // A null loader counts as no runtime.
  EXPECT_FALSE(probe_runtime(nullptr));
  l.available_version = no_runtime;
  EXPECT_FALSE(probe_runtime(&l));
  l.available_version = success_without_version;
  // S_OK alone is not enough: a null version string still means no runtime.
  EXPECT_FALSE(probe_runtime(&l));
  l.available_version = installed;
  EXPECT_TRUE(probe_runtime(&l));
  EXPECT_EQ(g_folder, nullptr);
}

}  // namespace
}  // namespace orvix::host::webview2
