// The runtime DLL as the client uses it: the host's own web view layer
// (creation sequence, handlers, custom schemes, scripts) drives the built
// EmbeddedBrowserWebView.dll, which starts Debian's Chromium through Wine.
// One browser serves the whole suite: it takes seconds to start.
#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "base/text.h"
#include "host/webview2/tests/test_support.h"
#include "host/webview2/web_view.h"

namespace orvix::chromium::dll {
namespace {

using namespace std::chrono_literals;
using host::CustomScheme;
using host::SchemeResponder;
using host::webview2::Loader;
using host::webview2::WebView;
using host::webview2::WebViewHooks;
using host::webview2::WebViewSetup;
using host::webview2::testing::pump_until;

// A browser that needs longer than this to start or answer is broken, not slow.
constexpr auto kPatience = 90s;

using EntryPoint = HRESULT(STDAPICALLTYPE*)(
    bool, int, PCWSTR, IUnknown*,
    host::webview2::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);

EntryPoint runtime_entry_point() {
  static const EntryPoint entry = [] {
    // The build's runtime folder, reached through drive Z:.
    std::wstring path = L"Z:" + widen(ORVIX_CHROMIUM_RUNTIME_DLL);
    for (auto& c : path) {
      if (c == L'/') c = L'\\';
    }
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    return module ? reinterpret_cast<EntryPoint>(reinterpret_cast<void*>(
                        GetProcAddress(module, "CreateWebViewEnvironmentWithOptionsInternal")))
                  : nullptr;
  }();
  return entry;
}

// The client's loader, reduced to what it does once it found the folder.
HRESULT STDAPICALLTYPE create_through_runtime(
    PCWSTR, PCWSTR user_data_folder, host::webview2::ICoreWebView2EnvironmentOptions* options,
    host::webview2::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  EntryPoint entry = runtime_entry_point();
  if (!entry) return HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
  return entry(true, 1, user_data_folder, options, handler);
}

HRESULT STDAPICALLTYPE runtime_version(PCWSTR, LPWSTR* version) {
  *version = static_cast<LPWSTR>(CoTaskMemAlloc(16 * sizeof(wchar_t)));
  wcscpy(*version, L"143.0.3650.58");
  return S_OK;
}

const Loader kLoader{create_through_runtime, runtime_version};

// The page the application origin serves: a known colour to find in the
// window, an input to type into, and a record of what ran in which order.
constexpr char kPage[] = R"html(<!doctype html>
<html><head><script>(window.__order = window.__order || []).push('page');</script></head>
<body style="margin:0;background:rgb(32,128,224)">
<input id="field" style="position:absolute;left:300px;top:20px;width:200px">
<a id="away" href="http://velmora.localhost/blocked">blocked</a>
<script>
document.addEventListener('mousedown', e => { window.__clicks = (window.__clicks || []).concat([[e.clientX, e.clientY, e.button]]); });
window.chrome.webview.addEventListener('message', e => { window.__received = e.data; });
</script></body></html>)html";

constexpr char kDownloadBody[] = "quarterly figures\n";

std::wstring downloads_folder() {
  PWSTR path = nullptr;
  std::wstring folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Downloads, 0, nullptr, &path)) && path) folder = path;
  CoTaskMemFree(path);
  return folder;
}

std::string file_text(const std::wstring& path) {
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  char buffer[256];
  DWORD read = 0;
  ReadFile(file, buffer, sizeof(buffer), &read, nullptr);
  CloseHandle(file);
  return std::string(buffer, read);
}

constexpr int kPageColorRed = 32, kPageColorGreen = 128, kPageColorBlue = 224;

// Frames arrive as JPEG: colours come back within a few steps.
bool near_page_color(COLORREF color) {
  auto close_to = [](int a, int b) { return a - b <= 6 && b - a <= 6; };
  return color != CLR_INVALID && close_to(GetRValue(color), kPageColorRed) &&
         close_to(GetGValue(color), kPageColorGreen) && close_to(GetBValue(color), kPageColorBlue);
}

struct Suite {
  HWND main = nullptr;
  std::unique_ptr<WebView> view;
  std::vector<std::pair<std::string, std::string>> messages;  // (source, text)
  std::vector<HttpRequest> channel_requests;
  std::vector<std::string> loads;
  std::vector<std::string> navigations;
};

Suite* suite = nullptr;

class RuntimeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    suite = new Suite();
    suite->main = host::webview2::testing::create_main_window(800, 600);
    WebViewSetup setup;
    setup.main_window = suite->main;
    setup.options.start_url = "velmora://localhost/";
    setup.identifier = "com.orvix.chromium-runtime-test";
    setup.runtime_available = true;
    setup.loader = &kLoader;
    WebViewHooks hooks;
    hooks.ipc_script =
        "(window.__order = window.__order || []).push('ipc'); Object.defineProperty(window, "
        "'ipc', { value: Object.freeze({ postMessage: s=> window.chrome.webview.postMessage(s) }) "
        "});";
    hooks.page_scripts = {"window.__order.push('bridge');"};
    hooks.schemes.push_back(
        {"velmora", [](std::string_view, HttpRequest request, SchemeResponder respond) {
           HttpResponse page;
           if (request.url.find("/report.txt") != std::string::npos) {
             page.headers.append("Content-Type", "text/plain");
             page.headers.append("Content-Disposition",
                                 "attachment; filename=\"velmora-report.txt\"");
             page.body = kDownloadBody;
           } else {
             page.headers.append("Content-Type", "text/html");
             page.body = kPage;
           }
           respond(std::move(page));
         }});
    hooks.schemes.push_back(
        {"ipc", [](std::string_view, HttpRequest request, SchemeResponder respond) {
           suite->channel_requests.push_back(request);
           HttpResponse answer;
           answer.headers.append("Content-Type", "text/plain");
           answer.headers.append("Access-Control-Allow-Origin", "http://velmora.localhost");
           answer.body = "answer to " + request.method + " " + request.url + " " + request.body;
           respond(std::move(answer));
         }});
    hooks.on_message = [](std::string_view source, std::string_view text) {
      suite->messages.emplace_back(std::string(source), std::string(text));
    };
    hooks.on_page_load = [](host::PageLoad load, std::string_view url) {
      suite->loads.push_back(
          std::string(load == host::PageLoad::kStarted ? "started " : "finished ") +
          std::string(url));
    };
    hooks.navigation_hooks.push_back([](std::string_view url) {
      suite->navigations.push_back(std::string(url));
      return url.find("/blocked") == std::string_view::npos;
    });
    auto view = WebView::create(std::move(setup), std::move(hooks));
    if (!view) {
      ADD_FAILURE() << view.error();
      return;
    }
    suite->view = std::move(*view);
  }

  static void TearDownTestSuite() {
    suite->view.reset();
    DestroyWindow(suite->main);
    delete suite;
    suite = nullptr;
  }

  void SetUp() override { ASSERT_TRUE(suite->view) << "the web view was not created"; }

  // The page's answer to `script`, as the engine's JSON text.
  static std::string evaluate(const std::string& script) {
    std::optional<std::string> result;
    auto status = suite->view->evaluate_script(script, [&](std::string json) { result = json; });
    EXPECT_TRUE(status) << status.error();
    EXPECT_TRUE(pump_until([&] { return result.has_value(); }, kPatience)) << script;
    return result.value_or("<no answer>");
  }

  // Asks until the page answers `expected`.
  static bool page_reaches(const std::string& script, const std::string& expected) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
      if (evaluate(script) == expected) return true;
      pump_until([] { return false; }, 100ms);
    }
    return false;
  }

  static HWND engine_window() { return GetWindow(suite->view->host_window(), GW_CHILD); }
};

TEST_F(RuntimeTest, LoadsTheStartPageFromTheApplicationOrigin) {
  ASSERT_TRUE(page_reaches("document.readyState", "\"complete\""));
  EXPECT_EQ(evaluate("location.href"), "\"http://velmora.localhost/\"");
  ASSERT_TRUE(pump_until([] { return suite->loads.size() >= 2; }, kPatience));
  EXPECT_EQ(suite->loads.front(), "started http://velmora.localhost/");
  EXPECT_EQ(suite->loads.back(), "finished http://velmora.localhost/");
}

TEST_F(RuntimeTest, DocumentScriptsRunInOrderBeforeThePage) {
  ASSERT_TRUE(page_reaches("document.readyState", "\"complete\""));
  EXPECT_EQ(evaluate("window.__order.join(',')"), "\"ipc,bridge,page\"");
  EXPECT_EQ(evaluate("typeof window.ipc.postMessage"), "\"function\"");
}

TEST_F(RuntimeTest, ExecuteScriptAnswersInTheEnginesJson) {
  ASSERT_TRUE(page_reaches("document.readyState", "\"complete\""));
  const std::pair<std::string, std::string> cases[] = {
      {"1 + 2", "3"},
      {"'a\"b'", "\"a\\\"b\""},
      {"({x: [1, null]})", "{\"x\":[1,null]}"},
      {"undefined", "null"},
      {"(() => { throw new Error('no') })()", "null"},
  };
  for (const auto& [script, json] : cases) EXPECT_EQ(evaluate(script), json) << script;
}

TEST_F(RuntimeTest, PageMessagesReachTheHostWithTheirTrueSource) {
  ASSERT_TRUE(page_reaches("document.readyState", "\"complete\""));
  suite->messages.clear();
  evaluate(
      "window.ipc.postMessage('{\"cmd\":\"x\"}'); window.chrome.webview.postMessage({no: 1}); 0");
  ASSERT_TRUE(pump_until([] { return !suite->messages.empty(); }, kPatience));
  // The object message is not a string: the host drops it.
  pump_until([] { return false; }, 500ms);
  ASSERT_EQ(suite->messages.size(), 1u);
  EXPECT_EQ(suite->messages[0].first, "http://velmora.localhost/");
  EXPECT_EQ(suite->messages[0].second, "{\"cmd\":\"x\"}");
}

TEST_F(RuntimeTest, ChannelRequestsReachTheSchemeHandlerWithTheirBody) {
  ASSERT_TRUE(page_reaches("document.readyState", "\"complete\""));
  suite->channel_requests.clear();
  evaluate(
      "fetch('http://ipc.localhost/plugin%3Aopener%7Copen_url', {method: 'POST', body: 'ping'})"
      ".then(r => r.text()).then(t => window.__fetched = t, e => window.__fetched = 'failed ' + "
      "e); 0");
  ASSERT_TRUE(page_reaches("window.__fetched || ''",
                           "\"answer to POST ipc://localhost/plugin%3Aopener%7Copen_url ping\""));
  ASSERT_FALSE(suite->channel_requests.empty());
  EXPECT_EQ(suite->channel_requests.back().method, "POST");
  EXPECT_TRUE(suite->channel_requests.back().headers.contains("Origin"));
}

TEST_F(RuntimeTest, TheHostsNavigationHookCancels) {
  ASSERT_TRUE(page_reaches("document.readyState", "\"complete\""));
  evaluate("document.getElementById('away').click(); 0");
  ASSERT_TRUE(pump_until(
      [] {
        return !suite->navigations.empty() &&
               suite->navigations.back() == "http://velmora.localhost/blocked";
      },
      kPatience));
  pump_until([] { return false; }, 1s);
  EXPECT_EQ(evaluate("location.href"), "\"http://velmora.localhost/\"");
}

TEST_F(RuntimeTest, ThePageIsPaintedIntoTheEngineWindow) {
  ASSERT_TRUE(page_reaches("document.readyState", "\"complete\""));
  HWND engine = engine_window();
  ASSERT_NE(engine, nullptr);
  RECT client{};
  GetClientRect(engine, &client);
  EXPECT_EQ(client.right, 800);
  EXPECT_EQ(client.bottom, 600);
  COLORREF seen = CLR_INVALID;
  const bool painted = pump_until(
      [&] {
        HDC dc = GetDC(engine);
        seen = GetPixel(dc, 600, 400);
        ReleaseDC(engine, dc);
        return near_page_color(seen);
      },
      kPatience);
  EXPECT_TRUE(painted) << "pixel " << std::hex << seen;
}

TEST_F(RuntimeTest, MouseAndTextInputReachThePage) {
  ASSERT_TRUE(page_reaches("document.readyState", "\"complete\""));
  HWND engine = engine_window();
  ASSERT_NE(engine, nullptr);
  evaluate("window.__clicks = []; 0");
  PostMessageW(engine, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(120, 80));
  PostMessageW(engine, WM_LBUTTONUP, 0, MAKELPARAM(120, 80));
  EXPECT_TRUE(page_reaches("JSON.stringify(window.__clicks)", "\"[[120,80,0]]\""));

  // Into the focused field: typed characters (WM_CHAR, a surrogate pair
  // among them) and an IME's committed ones (WM_IME_CHAR).
  evaluate("document.getElementById('field').focus(); 0");
  SetFocus(engine);
  for (wchar_t c : std::wstring(L"ab")) PostMessageW(engine, WM_CHAR, c, 1);
  PostMessageW(engine, WM_CHAR, 0xD83D, 1);
  PostMessageW(engine, WM_CHAR, 0xDE00, 1);
  PostMessageW(engine, WM_IME_CHAR, 0x4E2D, 1);
  PostMessageW(engine, WM_IME_CHAR, 0x6587, 1);
  EXPECT_TRUE(page_reaches("document.getElementById('field').value",
                           "\"ab\xF0\x9F\x98\x80\xE4\xB8\xAD\xE6\x96\x87\""));
}

TEST_F(RuntimeTest, ResizingTheControllerResizesTheViewport) {
  ASSERT_TRUE(page_reaches("document.readyState", "\"complete\""));
  SetWindowPos(suite->main, nullptr, 0, 0, 700, 500, SWP_NOMOVE | SWP_NOZORDER);
  RECT client{};
  GetClientRect(suite->main, &client);
  const std::string expected =
      "\"" + std::to_string(client.right) + "x" + std::to_string(client.bottom) + "\"";
  EXPECT_TRUE(page_reaches("innerWidth + 'x' + innerHeight", expected));
}

TEST_F(RuntimeTest, DownloadsLandUnderTheProposedNameInTheDownloadsFolder) {
  ASSERT_TRUE(page_reaches("document.readyState", "\"complete\""));
  const std::wstring target = downloads_folder() + L"\\velmora-report.txt";
  DeleteFileW(target.c_str());
  evaluate(
      "const a = document.createElement('a'); a.href = '/report.txt'; document.body.append(a); "
      "a.click(); 0");
  EXPECT_TRUE(pump_until([&] { return file_text(target) == kDownloadBody; }, kPatience))
      << narrow(target) << ": " << file_text(target);
  EXPECT_EQ(evaluate("location.href"), "\"http://velmora.localhost/\"");
  DeleteFileW(target.c_str());
}

// Last: when this goes wrong the page freezes, and every later case with it.
TEST_F(RuntimeTest, NewWindowsAreSwallowed) {
  ASSERT_TRUE(page_reaches("document.readyState", "\"complete\""));
  // Handled by the host without a window of its own: the page gets a dummy
  // window object back, nothing loads, and the page itself stays responsive.
  EXPECT_EQ(evaluate("typeof window.open('https://elsewhere.test/popup')"), "\"object\"");
  EXPECT_EQ(evaluate("typeof window.open('http://velmora.localhost/other')"), "\"object\"");
  EXPECT_EQ(evaluate("location.href"), "\"http://velmora.localhost/\"");
}

// After every other case: the host answers a close request by destroying its
// host window, and the web view goes with it.
TEST_F(RuntimeTest, WindowCloseRemovesTheWebView) {
  ASSERT_TRUE(page_reaches("document.readyState", "\"complete\""));
  const HWND host = suite->view->host_window();
  ASSERT_TRUE(IsWindow(host));
  auto status = suite->view->evaluate_script("window.close()");
  EXPECT_TRUE(status) << status.error();
  EXPECT_TRUE(pump_until([&] { return !IsWindow(host); }, kPatience))
      << "the close request did not reach the host";
  EXPECT_TRUE(IsWindow(suite->main)) << "the main window stays";
}

}  // namespace
}  // namespace orvix::chromium::dll
