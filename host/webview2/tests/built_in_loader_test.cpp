// Our own loader under Wine, against the real registry of the checkout's
// prefix (keys written here and removed after, in both registry views) and
// the recording runtime folder, reached through its exported entry point.
// ORVIX_TEST_RUNTIME_FOLDER names that folder (a Unix path, seen as Z:).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/text.h"
#include "host/loader/discovery.h"
#include "host/webview2/co_string.h"
#include "host/webview2/com_object.h"
#include "host/webview2/loader.h"
#include "host/webview2/loader_system.h"
#include "host/webview2/tests/test_support.h"
#include "host/win32/handles.h"

namespace orvix::host::webview2 {
namespace {

constexpr wchar_t kStableState[] =
    L"Software\\Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
constexpr wchar_t kBetaState[] =
    L"Software\\Microsoft\\EdgeUpdate\\ClientState\\{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}";
constexpr wchar_t kTestKey[] = L"Software\\VelmoraLoaderTest";

std::wstring runtime_folder() {
  const char* unix_path = std::getenv("ORVIX_TEST_RUNTIME_FOLDER");
  std::wstring path = L"Z:" + widen(unix_path ? unix_path : "");
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path;
}

std::wstring client_library(const std::wstring& folder) {
  return folder + L"\\EBWebView\\x64\\EmbeddedBrowserWebView.dll";
}

std::wstring temp_folder(const wchar_t* name) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::wstring folder = std::wstring(temp) + name;
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

// A registry key written for one test and removed with everything below it.
class TestKey {
 public:
  TestKey(HKEY root, std::wstring path, REGSAM view)
      : root_(root), path_(std::move(path)), view_(view) {
    RegDeleteTreeIn();
  }
  ~TestKey() { RegDeleteTreeIn(); }
  void set(const wchar_t* name, DWORD type, const void* data, DWORD size) {
    HKEY raw = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root_, path_.c_str(), 0, nullptr, 0, KEY_SET_VALUE | view_, nullptr,
                              &raw, nullptr),
              ERROR_SUCCESS);
    const win32::UniqueRegistryKey key(raw);
    ASSERT_EQ(RegSetValueExW(key.get(), name, 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
  }
  void set_text(const wchar_t* name, const std::wstring& text, DWORD type = REG_SZ) {
    set(name, type, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  }

 private:
  void RegDeleteTreeIn() {
    HKEY raw = nullptr;
    if (RegOpenKeyExW(root_, path_.c_str(), 0, KEY_ALL_ACCESS | view_, &raw) == ERROR_SUCCESS) {
      const win32::UniqueRegistryKey key(raw);
      RegDeleteTreeW(key.get(), nullptr);
    }
    RegDeleteKeyExW(root_, path_.c_str(), view_, 0);
  }
  HKEY root_;
  std::wstring path_;
  REGSAM view_;
};

// Sets an environment variable for one test and restores "unset" after.
class Variable {
 public:
  Variable(const wchar_t* name, const std::wstring& value) : name_(name) {
    SetEnvironmentVariableW(name, value.c_str());
  }
  ~Variable() { SetEnvironmentVariableW(name_, nullptr); }

 private:
  const wchar_t* name_;
};

std::string available_version(HRESULT* result = nullptr) {
  LPWSTR version = nullptr;
  const HRESULT hr = built_in_loader()->available_version(nullptr, &version);
  if (result) *result = hr;
  return version ? take_co_string(version) : "(" + std::to_string(hr) + ")";
}

TEST(BuiltInLoaderSystem, ReadsTheRegistryInTheViewItIsAskedFor) {
  TestKey view32(HKEY_LOCAL_MACHINE, kTestKey, KEY_WOW64_32KEY);
  TestKey view64(HKEY_LOCAL_MACHINE, kTestKey, KEY_WOW64_64KEY);
  view32.set_text(L"which", L"32-bit view");
  view64.set_text(L"which", L"64-bit view");
  const DWORD one = 1;
  view64.set(L"number", REG_DWORD, &one, sizeof one);
  view64.set_text(L"expanded", L"%SystemRoot%\\x", REG_EXPAND_SZ);
  view64.set_text(L"empty", L"");
  const Win32System system;
  const std::string key = narrow(kTestKey);
  using loader::Hive;
  using loader::RegistryView;
  EXPECT_EQ(system.registry_value(Hive::local_machine, RegistryView::wow64_32, key, "which"),
            "32-bit view");
  EXPECT_EQ(system.registry_value(Hive::local_machine, RegistryView::native, key, "WHICH"),
            "64-bit view");
  EXPECT_EQ(system.registry_value(Hive::local_machine, RegistryView::native, key, "number"), "1");
  const auto expanded =
      system.registry_value(Hive::local_machine, RegistryView::native, key, "expanded");
  ASSERT_TRUE(expanded);
  EXPECT_EQ(expanded->find('%'), std::string::npos) << *expanded;
  EXPECT_EQ(system.registry_value(Hive::local_machine, RegistryView::native, key, "empty"),
            std::nullopt);
  EXPECT_EQ(system.registry_value(Hive::local_machine, RegistryView::native, key, "absent"),
            std::nullopt);
  EXPECT_EQ(system.registry_value(Hive::current_user, RegistryView::native, key, "which"),
            std::nullopt);
}

TEST(BuiltInLoaderSystem, FilesVersionsAndTheProcess) {
  const Win32System system;
  const std::string library = narrow(client_library(runtime_folder()));
  EXPECT_TRUE(system.file_exists(library));
  EXPECT_FALSE(system.file_exists(narrow(runtime_folder())));  // a folder is not a file
  EXPECT_EQ(system.product_version(library), "143.0.3650.58");
  EXPECT_EQ(system.environment("VELMORA_SURELY_UNSET_VARIABLE"), std::nullopt);
  {
    Variable empty(L"VELMORA_LOADER_TEST_VARIABLE", L"");
    EXPECT_EQ(system.environment("VELMORA_LOADER_TEST_VARIABLE"), std::nullopt);
  }
  EXPECT_TRUE(system.packages().empty());  // not a packaged process
  const loader::ProcessIdentity process = current_process();
  EXPECT_EQ(process.executable_name, "host_webview2_built_in_loader_tests.exe");
  EXPECT_FALSE(process.executable_folder.empty());
}

TEST(BuiltInLoader, FindsARuntimeRegisteredAsItsInstallerDoes) {
  struct Case {
    const char* name;
    HKEY root;
    const wchar_t* key;
    const char* expected;
  };
  const Case cases[] = {
      {"per user, stable", HKEY_CURRENT_USER, kStableState, "143.0.3650.58"},
      {"per machine, stable", HKEY_LOCAL_MACHINE, kStableState, "143.0.3650.58"},
      {"per user, beta", HKEY_CURRENT_USER, kBetaState, "143.0.3650.58 beta"},
  };
  for (const auto& c : cases) {
    TestKey state(c.root, c.key, KEY_WOW64_32KEY);
    state.set_text(L"EBWebView", runtime_folder());
    EXPECT_EQ(available_version(), c.expected) << c.name;
  }
  HRESULT result = S_OK;
  EXPECT_EQ(available_version(&result),
            "(" + std::to_string(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)) + ")");
  EXPECT_EQ(result, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
}

TEST(BuiltInLoader, MachineRegistrationOutsideThe32BitViewIsNotFound) {
  TestKey native(HKEY_LOCAL_MACHINE, kStableState, KEY_WOW64_64KEY);
  native.set_text(L"EBWebView", runtime_folder());
  HRESULT result = S_OK;
  available_version(&result);
  EXPECT_EQ(result, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
}

TEST(BuiltInLoader, SkipsATooOldRuntimeForTheNextChannel) {
  // A copy of the client library in a folder named for an old version.
  const std::wstring old_root = temp_folder(L"velmora-old-runtime");
  const std::wstring old_folder = old_root + L"\\85.0.564.70";
  for (const std::wstring& f :
       {old_folder, old_folder + L"\\EBWebView", old_folder + L"\\EBWebView\\x64"}) {
    CreateDirectoryW(f.c_str(), nullptr);
  }
  ASSERT_TRUE(CopyFileW(client_library(runtime_folder()).c_str(),
                        client_library(old_folder).c_str(), FALSE));
  TestKey stable(HKEY_CURRENT_USER, kStableState, KEY_WOW64_32KEY);
  stable.set_text(L"EBWebView", old_folder);
  TestKey beta(HKEY_LOCAL_MACHINE, kBetaState, KEY_WOW64_32KEY);
  beta.set_text(L"EBWebView", runtime_folder());
  EXPECT_EQ(available_version(), "143.0.3650.58 beta");
  DeleteFileW(client_library(old_folder).c_str());
  for (const std::wstring& f :
       {old_folder + L"\\EBWebView\\x64", old_folder + L"\\EBWebView", old_folder, old_root}) {
    RemoveDirectoryW(f.c_str());
  }
}

TEST(BuiltInLoader, TheBrowserFolderVariableNamesAFixedRuntime) {
  TestKey state(HKEY_CURRENT_USER, kStableState, KEY_WOW64_32KEY);
  state.set_text(L"EBWebView", L"Z:\\nowhere\\143.0.3650.58");
  {
    Variable folder(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", runtime_folder());
    EXPECT_EQ(available_version(), "143.0.3650.58");
  }
  {
    Variable folder(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", L"Z:\\nowhere\\fixed");
    HRESULT result = S_OK;
    available_version(&result);
    EXPECT_EQ(result, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  }
}

// ---- Creation through the runtime folder's entry point ----

struct Completion {
  bool done = false;
  HRESULT result = E_PENDING;
  ComPtr<ICoreWebView2Environment> environment;
};

ComPtr<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler> completion_into(Completion& c) {
  return make_handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      [&c](HRESULT result, ICoreWebView2Environment* environment) {
        c.done = true;
        c.result = result;
        c.environment = ComPtr<ICoreWebView2Environment>::share(environment);
        return S_OK;
      });
}

class JournalFile {
 public:
  JournalFile() : path_(temp_folder(L"velmora-loader-journal") + L"\\journal.txt") {
    DeleteFileW(path_.c_str());
    SetEnvironmentVariableW(L"VELMORA_FAKE_WEBVIEW2_JOURNAL", path_.c_str());
  }
  ~JournalFile() {
    SetEnvironmentVariableW(L"VELMORA_FAKE_WEBVIEW2_JOURNAL", nullptr);
    DeleteFileW(path_.c_str());
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    std::ifstream in(narrow(path_));
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  int count(const std::string& prefix) const { return testing::count_prefix(lines(), prefix); }

 private:
  std::wstring path_;
};

Completion create(const wchar_t* user_data_folder, HRESULT* started = nullptr) {
  Completion c;
  const HRESULT hr = built_in_loader()->create_environment(nullptr, user_data_folder, nullptr,
                                                           completion_into(c).get());
  if (started) *started = hr;
  if (SUCCEEDED(hr)) testing::pump_until([&] { return c.done; }, std::chrono::seconds(30));
  return c;
}

constexpr char kEntry[] = "Runtime.CreateWebViewEnvironmentWithOptionsInternal(";

// One test, in order: the double's library may be freed only while none of
// its objects exists, which stops being true after the first creation.
TEST(BuiltInLoader, CreatesThroughTheRuntimeFolderAndFreesItsLibraryOnlyWhenAllowed) {
  JournalFile journal;
  Variable folder(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", runtime_folder());
  const std::wstring library = client_library(runtime_folder());

  {  // The entry point refuses at once: nothing lives, so the library goes.
    Variable refuse(L"VELMORA_FAKE_WEBVIEW2_REFUSE", L"1");
    HRESULT started = S_OK;
    const Completion c = create(L"C:\\profile", &started);
    EXPECT_EQ(started, E_ACCESSDENIED);
    EXPECT_FALSE(c.done);
    EXPECT_EQ(journal.count("Runtime.DllCanUnloadNow(S_OK)"), 1);
    EXPECT_EQ(GetModuleHandleW(library.c_str()), nullptr);
  }
  {  // A fixed folder is the redistributable kind (1).
    const Completion c = create(L"C:\\profile");
    ASSERT_TRUE(c.done);
    EXPECT_EQ(c.result, S_OK);
    EXPECT_TRUE(c.environment);
    // The refused call and this one.
    EXPECT_EQ(journal.count(std::string(kEntry) + "1, 1, C:\\profile)"), 2);
  }
  {  // Its objects live now: asked again before the next creation, it stays.
    const Completion c = create(L"C:\\profile");
    EXPECT_EQ(c.result, S_OK);
    EXPECT_EQ(journal.count("Runtime.DllCanUnloadNow(S_FALSE)"), 1);
    EXPECT_NE(GetModuleHandleW(library.c_str()), nullptr);
  }
}

TEST(BuiltInLoader, RetriesOnceWhenTheCompletionReportsAFailure) {
  Variable folder(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", runtime_folder());
  struct Case {
    const wchar_t* failures;
    HRESULT result;
    int calls;
  };
  const Case cases[] = {{L"1", S_OK, 2}, {L"2", E_FAIL, 2}, {L"3", E_FAIL, 2}, {L"0", S_OK, 1}};
  for (const auto& c : cases) {
    JournalFile journal;
    Variable fail(L"VELMORA_FAKE_WEBVIEW2_FAIL_CREATIONS", c.failures);
    const Completion done = create(L"C:\\profile");
    ASSERT_TRUE(done.done) << narrow(c.failures);
    EXPECT_EQ(done.result, c.result) << narrow(c.failures);
    EXPECT_EQ(static_cast<bool>(done.environment), SUCCEEDED(c.result)) << narrow(c.failures);
    EXPECT_EQ(journal.count(kEntry), c.calls) << narrow(c.failures);
  }
}

TEST(BuiltInLoader, RegisteredRuntimeIsTheInstalledKindAndSettingsReplaceArguments) {
  JournalFile journal;
  TestKey state(HKEY_CURRENT_USER, kStableState, KEY_WOW64_32KEY);
  state.set_text(L"EBWebView", runtime_folder());
  Variable profile(L"WEBVIEW2_USER_DATA_FOLDER", L"D:\\from-environment");
  const Completion c = create(L"C:\\profile");
  ASSERT_TRUE(c.done);
  EXPECT_EQ(c.result, S_OK);
  EXPECT_EQ(journal.count(std::string(kEntry) + "1, 0, D:\\from-environment)"), 1);
}

TEST(BuiltInLoader, NothingToCreateWithout) {
  HRESULT started = S_OK;
  create(L"C:\\profile", &started);
  EXPECT_EQ(started, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(built_in_loader()->create_environment(nullptr, nullptr, nullptr, nullptr), E_POINTER);
  {
    Variable folder(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER",
                    L"C:\\Program Files\\Microsoft\\Edge\\Application\\143.0.3650.58");
    create(nullptr, &started);
    EXPECT_EQ(started, HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED));
  }
}

// ---- The completion's handling, with entry points of our own ----

// Completes at once with what the test asks for, counting its calls.
struct Scripted {
  std::vector<HRESULT> completions;  // one per call; E_ABORT: the call itself fails
  std::function<IUnknown*()> environment;
  int calls = 0;
};
Scripted* g_scripted = nullptr;

HRESULT STDAPICALLTYPE
scripted_entry(bool, int, PCWSTR, IUnknown*,
               ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  const HRESULT result = g_scripted->completions.at(static_cast<size_t>(g_scripted->calls++));
  if (result == E_ABORT) return E_ABORT;
  ComPtr<IUnknown> created;
  if (SUCCEEDED(result)) created = ComPtr<IUnknown>::adopt(g_scripted->environment());
  handler->Invoke(result, reinterpret_cast<ICoreWebView2Environment*>(created.get()));
  return S_OK;
}

// An object that is not an environment (a completion handler will do).
IUnknown* not_an_environment() {
  return make_handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
             [](HRESULT, ICoreWebView2Environment*) { return S_OK; })
      .detach();
}

TEST(CreateThroughRuntime, HandsOnOnlyAnEnvironmentAndRetriesOnce) {
  struct Case {
    const char* name;
    std::vector<HRESULT> completions;
    HRESULT delivered;
    int calls;
  };
  const Case cases[] = {
      {"success", {S_OK}, E_NOINTERFACE, 1},
      {"failure then success", {E_FAIL, S_OK}, E_NOINTERFACE, 2},
      {"two failures: the second is reported", {E_FAIL, E_OUTOFMEMORY}, E_OUTOFMEMORY, 2},
      {"the retry fails to start", {E_FAIL, E_ABORT}, E_ABORT, 2},
  };
  for (const auto& c : cases) {
    Scripted scripted{c.completions, not_an_environment};
    g_scripted = &scripted;
    Completion done;
    EXPECT_EQ(
        create_through_runtime(scripted_entry, 0, nullptr, nullptr, completion_into(done).get()),
        S_OK)
        << c.name;
    EXPECT_TRUE(done.done) << c.name;
    EXPECT_EQ(done.result, c.delivered) << c.name;
    EXPECT_FALSE(done.environment) << c.name;
    EXPECT_EQ(scripted.calls, c.calls) << c.name;
  }
  g_scripted = nullptr;
}

}  // namespace
}  // namespace orvix::host::webview2
