#include "host/win32/native_window.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

#include "base/fatal.h"
#include "base/text.h"
#include "host/win32/dpi.h"
#include "host/win32/shell_messages.h"
#include "host/win32/system_api.h"
#include "host/win32/tests/pump.h"

namespace orvix::host::win32 {
namespace {

using testing::pump_until;

constexpr char kTitle[] = "VelmoraAI · AI 应用精选与定制服务平台";

struct RecordingSink : WindowEventSink {
  std::vector<std::pair<std::string, WindowEvent>> events;
  void on_window_event(const std::string& label, WindowEvent& event) override {
    events.emplace_back(label, event);
  }
  template <typename T>
  int count() const {
    int n = 0;
    for (const auto& [label, event] : events) n += std::holds_alternative<T>(event);
    return n;
  }
  template <typename T>
  const T* last() const {
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
      if (const T* found = std::get_if<T>(&it->second)) return found;
    }
    return nullptr;
  }
};

std::vector<uint8_t> red_icon() {
  std::vector<uint8_t> rgba(16 * 16 * 4);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = 0xE0;
    rgba[i + 3] = 0xFF;
  }
  return rgba;
}

WindowParams main_window_params(std::span<const uint8_t> icon) {
  WindowParams params;
  params.label = "main";
  params.title = kTitle;
  params.inner_size = {1280, 860};
  params.constraints.min_width = LogicalLength{960};
  params.constraints.min_height = LogicalLength{640};
  params.flags.visible = true;
  params.icon = IconImage{icon, 16, 16};
  return params;
}

class NativeWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    make_process_dpi_aware();
    auto created = NativeWindow::create(main_window_params(icon_), sink_);
    ASSERT_TRUE(created.ok()) << created.error();
    window_ = *created;
    hwnd_ = window_->hwnd();
  }
  void TearDown() override {
    if (IsWindow(hwnd_)) {
      DestroyWindow(hwnd_);
      pump_until([&] { return !IsWindow(hwnd_); });
    }
  }
  double scale() const { return window_->scale_factor(); }
  PhysicalSize expected(double w, double h) const { return to_physical({w, h}, scale()); }

  std::vector<uint8_t> icon_ = red_icon();
  RecordingSink sink_;
  NativeWindow* window_ = nullptr;
  HWND hwnd_ = nullptr;
};

TEST_F(NativeWindowTest, OpensWithTitleClassStylesAndInnerSize) {
  wchar_t title[256] = {};
  GetWindowTextW(hwnd_, title, 256);
  EXPECT_EQ(narrow(title), kTitle);

  wchar_t class_name[64] = {};
  GetClassNameW(hwnd_, class_name, 64);
  EXPECT_EQ(narrow(class_name), "VelmoraShell");
  EXPECT_EQ(GetClassLongPtrW(hwnd_, GCL_STYLE), CS_HREDRAW | CS_VREDRAW | CS_OWNDC);
  EXPECT_EQ(GetClassLongPtrW(hwnd_, GCLP_HICON), 0);
  EXPECT_EQ(GetClassLongPtrW(hwnd_, GCLP_HCURSOR), 0);
  EXPECT_EQ(GetClassLongPtrW(hwnd_, GCLP_HBRBACKGROUND), 0);

  const auto style = static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_STYLE));
  EXPECT_EQ(style & 0x04CF0000u, 0x04CF0000u);
  EXPECT_TRUE(style & WS_VISIBLE);
  EXPECT_FALSE(style & WS_MAXIMIZE);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_EXSTYLE)) & 0x00040110u, 0x00040110u);

  EXPECT_EQ(client_size(hwnd_), expected(1280, 860));
  EXPECT_EQ(window_->label(), "main");
}

TEST_F(NativeWindowTest, SmallIconOnlyAndCloseItemEnabled) {
  EXPECT_NE(SendMessageW(hwnd_, WM_GETICON, ICON_SMALL, 0), 0);
  EXPECT_EQ(SendMessageW(hwnd_, WM_GETICON, ICON_BIG, 0), 0);
  const UINT state = GetMenuState(GetSystemMenu(hwnd_, FALSE), SC_CLOSE, MF_BYCOMMAND);
  EXPECT_FALSE(state & MF_GRAYED);
}

TEST_F(NativeWindowTest, MinimumTrackSizeIsTheMinimumClientAreaPlusFrame) {
  MINMAXINFO info{};
  SendMessageW(hwnd_, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  RECT client{0, 0, expected(960, 640).width, expected(960, 640).height};
  AdjustWindowRectEx(&client, GetWindowLongW(hwnd_, GWL_STYLE), FALSE,
                     GetWindowLongW(hwnd_, GWL_EXSTYLE));
  EXPECT_EQ(info.ptMinTrackSize.x, client.right - client.left);
  EXPECT_EQ(info.ptMinTrackSize.y, client.bottom - client.top);
}

TEST_F(NativeWindowTest, ResizingBelowTheMinimumStopsThere) {
  SetWindowPos(hwnd_, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(client_size(hwnd_), expected(960, 640));
  const auto* resized = sink_.last<event::Resized>();
  ASSERT_NE(resized, nullptr);
  EXPECT_EQ(resized->size, expected(960, 640));
}

TEST_F(NativeWindowTest, TracksMaximizedFromSizeMessages) {
  ShowWindow(hwnd_, SW_MAXIMIZE);
  EXPECT_TRUE(window_->flags().maximized);
  ShowWindow(hwnd_, SW_RESTORE);
  EXPECT_FALSE(window_->flags().maximized);
}

TEST_F(NativeWindowTest, KeepMaximizedMarkerFreezesTheFlag) {
  SendMessageW(hwnd_, shell_messages().keep_maximized, 1, 0);
  ShowWindow(hwnd_, SW_MAXIMIZE);
  EXPECT_FALSE(window_->flags().maximized);
  SendMessageW(hwnd_, shell_messages().keep_maximized, 0, 0);
  ShowWindow(hwnd_, SW_RESTORE);
  ShowWindow(hwnd_, SW_MAXIMIZE);
  EXPECT_TRUE(window_->flags().maximized);
}

TEST_F(NativeWindowTest, MovesAreReported) {
  SetWindowPos(hwnd_, nullptr, 37, 41, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  const auto* moved = sink_.last<event::Moved>();
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->position, (PhysicalPosition{37, 41}));
}

TEST_F(NativeWindowTest, RepeatedScaleFactorChangesNothing) {
  const UINT dpi = static_cast<UINT>(scale() * 96);
  RECT suggested{0, 0, 10, 10};
  SendMessageW(hwnd_, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  EXPECT_EQ(sink_.count<event::ScaleFactorChanged>(), 0);
  EXPECT_EQ(client_size(hwnd_), expected(1280, 860));
}

// The window frame for a client size at a DPI, as the window computes it.
PhysicalSize outer_at(HWND hwnd, PhysicalSize client, UINT dpi) {
  const auto frame =
      frame_insets(GetWindowLongW(hwnd, GWL_STYLE), GetWindowLongW(hwnd, GWL_EXSTYLE), false, dpi);
  return outer_size(client, frame.value_or(FrameInsets{}));
}

PhysicalSize window_size(HWND hwnd) {
  RECT rect{};
  GetWindowRect(hwnd, &rect);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

TEST_F(NativeWindowTest, DpiChangeScalesTheClientArea) {
  BOOL live = FALSE;
  SystemParametersInfoW(SPI_GETDRAGFULLWINDOWS, 0, &live, 0);
  const PhysicalSize before = client_size(hwnd_);
  const double new_scale = scale() == 1.5 ? 1.0 : 1.5;
  const UINT dpi = static_cast<UINT>(new_scale * 96);
  RECT window_rect{};
  GetWindowRect(hwnd_, &window_rect);
  SendMessageW(hwnd_, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&window_rect));
  const auto* changed = sink_.last<event::ScaleFactorChanged>();
  ASSERT_NE(changed, nullptr);
  EXPECT_DOUBLE_EQ(changed->scale_factor, new_scale);
  EXPECT_EQ(changed->new_inner_size, live ? to_physical({1280, 860}, new_scale) : before);
  EXPECT_DOUBLE_EQ(window_->scale_factor(), new_scale);
}

TEST_F(NativeWindowTest, AListenerMayReplaceTheNewClientSize) {
  window_->add_event_listener([](WindowEvent& event) {
    if (auto* changed = std::get_if<event::ScaleFactorChanged>(&event)) {
      changed->new_inner_size = {1500, 1000};
    }
  });
  const UINT dpi = scale() == 1.5 ? 96 : 144;
  RECT window_rect{};
  GetWindowRect(hwnd_, &window_rect);
  SendMessageW(hwnd_, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&window_rect));
  EXPECT_EQ(sink_.last<event::ScaleFactorChanged>()->new_inner_size, (PhysicalSize{1500, 1000}));
  // The window is sized for the new DPI's frame, which the system here does
  // not really switch to, so the outer size is what to compare.
  EXPECT_EQ(window_size(hwnd_), outer_at(hwnd_, {1500, 1000}, dpi));
}

TEST_F(NativeWindowTest, DpiChangeOfAMaximizedWindowKeepsItsSize) {
  ShowWindow(hwnd_, SW_MAXIMIZE);
  const PhysicalSize before = client_size(hwnd_);
  const UINT dpi = scale() == 1.5 ? 96 : 144;
  RECT window_rect{};
  GetWindowRect(hwnd_, &window_rect);
  SendMessageW(hwnd_, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&window_rect));
  EXPECT_EQ(sink_.last<event::ScaleFactorChanged>()->new_inner_size, before);
  EXPECT_TRUE(window_->flags().maximized);
}

TEST_F(NativeWindowTest, CloseIsOnlyARequestThenDestroyEndsTheWindow) {
  SendMessageW(hwnd_, WM_CLOSE, 0, 0);
  EXPECT_EQ(sink_.count<event::CloseRequested>(), 1);
  EXPECT_TRUE(IsWindow(hwnd_));
  ASSERT_TRUE(window_->request_destroy().ok());
  EXPECT_TRUE(IsWindow(hwnd_));  // destruction waits for the posted message
  ASSERT_TRUE(pump_until([&] { return !IsWindow(hwnd_); }));
  EXPECT_EQ(sink_.count<event::Destroyed>(), 1);
  EXPECT_EQ(sink_.events.back().first, "main");
}

TEST_F(NativeWindowTest, FatalErrorInAHandlerIsKeptForTheLoop) {
  window_->add_event_listener([](WindowEvent& event) {
    if (std::holds_alternative<event::CloseRequested>(event)) throw FatalError("handler failed");
  });
  SendMessageW(hwnd_, WM_CLOSE, 0, 0);  // returns normally through the system
  EXPECT_TRUE(has_kept_fatal());
  EXPECT_THROW(rethrow_kept_fatal(), FatalError);
}

// A thread in the multithreaded apartment cannot initialise OLE: the
// window's drag-and-drop set-up fails, and the report names that step and
// its place rather than a generic set-up failure.
TEST(NativeWindowSetUp, AnOleFailureIsFatalWhereItHappens) {
  std::optional<FatalError> raised;
  bool created = false;
  std::thread thread([&] {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    RecordingSink sink;
    std::vector<uint8_t> icon = red_icon();
    try {
      created = NativeWindow::create(main_window_params(icon), sink).ok();
    } catch (const FatalError& error) {
      raised = error;
    }
    CoUninitialize();
  });
  thread.join();
  EXPECT_FALSE(created);
  ASSERT_TRUE(raised.has_value());
  EXPECT_TRUE(raised->message().starts_with("OleInitialize failed: ")) << raised->message();
  EXPECT_TRUE(std::string_view(raised->where().file_name()).ends_with("native_window.cpp"))
      << raised->where().file_name();
}

TEST(NativeWindowFlags, NotClosableGreysTheCloseItem) {
  RecordingSink sink;
  std::vector<uint8_t> icon = red_icon();
  WindowParams params = main_window_params(icon);
  params.flags.closable = false;
  params.flags.resizable = false;
  auto created = NativeWindow::create(params, sink);
  ASSERT_TRUE(created.ok());
  HWND hwnd = (*created)->hwnd();
  const UINT state = GetMenuState(GetSystemMenu(hwnd, FALSE), SC_CLOSE, MF_BYCOMMAND);
  EXPECT_TRUE(state & MF_GRAYED);
  EXPECT_FALSE(GetWindowLongW(hwnd, GWL_STYLE) & WS_THICKFRAME);
  DestroyWindow(hwnd);
}

// The user's "AppsUseLightTheme" for the length of a test; the value the
// prefix had comes back afterwards.
class AppsUseLightTheme {
 public:
  explicit AppsUseLightTheme(DWORD value) {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key,
                    nullptr);
    key_.reset(key);
    DWORD size = sizeof old_;
    had_value_ = RegGetValueW(key_.get(), nullptr, kName, RRF_RT_REG_DWORD, nullptr, &old_,
                              &size) == ERROR_SUCCESS;
    set(value);
  }
  ~AppsUseLightTheme() {
    if (had_value_) {
      set(old_);
    } else {
      RegDeleteValueW(key_.get(), kName);
    }
  }
  void set(DWORD value) {
    RegSetValueExW(key_.get(), kName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                   sizeof value);
  }

 private:
  static constexpr wchar_t kKey[] =
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
  static constexpr wchar_t kName[] = L"AppsUseLightTheme";
  UniqueRegistryKey key_;
  DWORD old_ = 0;
  bool had_value_ = false;
};

void broadcast_setting_change() {
  SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0,
                      reinterpret_cast<LPARAM>(L"ImmersiveColorSet"), SMTO_ABORTIFHUNG, 5000,
                      nullptr);
}

TEST(NativeWindowTheme, FollowsTheUsersSettingAtCreationAndOnSettingChange) {
  // The theme path runs only on Windows 10 1809 and later; so must the tests.
  const OsVersion version = os_version();
  ASSERT_TRUE(dark_mode_supported(version))
      << "the test prefix reports " << version.major << "." << version.minor << "." << version.build
      << ", not Windows 10";
  AppsUseLightTheme setting(0);
  RecordingSink sink;
  std::vector<uint8_t> icon = red_icon();
  auto created = NativeWindow::create(main_window_params(icon), sink);
  ASSERT_TRUE(created.ok()) << created.error();
  NativeWindow* window = *created;
  const HWND hwnd = window->hwnd();
  EXPECT_EQ(window->theme(), Theme::kDark);

  setting.set(1);
  broadcast_setting_change();
  EXPECT_EQ(window->theme(), Theme::kLight);
  ASSERT_EQ(sink.count<event::ThemeChanged>(), 1);
  EXPECT_EQ(sink.last<event::ThemeChanged>()->theme, Theme::kLight);

  broadcast_setting_change();
  EXPECT_EQ(sink.count<event::ThemeChanged>(), 1);
  DestroyWindow(hwnd);
}

// Whether `module` lists a name for the export at `ordinal`, asked the
// loader's way: a name whose address is the ordinal's.
bool has_name(HMODULE module, WORD ordinal) {
  const FARPROC target = GetProcAddress(module, MAKEINTRESOURCEA(ordinal));
  const auto* base = reinterpret_cast<const BYTE*>(module);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
      base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
  const IMAGE_DATA_DIRECTORY& entry =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  const auto* exports =
      reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
  const auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
  for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
    if (GetProcAddress(module, reinterpret_cast<const char*>(base + names[i])) == target)
      return true;
  }
  return false;
}

bool running_under_wine() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// Calling one of these where it has a name calls another function: Wine's
// uxtheme gives ordinal 104 to a named function of its own, and the client
// crashed calling it as the colour-policy refresh.
TEST(SystemApi, DarkModeOrdinalsAreOfferedOnlyWithoutANameInTheExportTable) {
  const UniqueModule module(LoadLibraryExW(L"uxtheme.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
  ASSERT_TRUE(module);
  HMODULE uxtheme = module.get();
  for (WORD ordinal : {WORD{104}, WORD{132}, WORD{133}, WORD{135}}) {
    const bool exported = GetProcAddress(uxtheme, MAKEINTRESOURCEA(ordinal)) != nullptr;
    const bool named = exported && has_name(uxtheme, ordinal);
    if (running_under_wine() && ordinal == 104) {
      EXPECT_TRUE(named);
    }
    EXPECT_EQ(find_unnamed_function(L"uxtheme.dll", ordinal) != nullptr, exported && !named)
        << ordinal;
  }
}

TEST(SystemApi, ExecutablePathAndFolder) {
  const std::wstring path = executable_path();
  const std::wstring folder = executable_folder();
  EXPECT_TRUE(narrow(path).ends_with("host_win32_tests.exe")) << narrow(path);
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(path, folder + L"\\host_win32_tests.exe") << narrow(path);
}

}  // namespace
}  // namespace orvix::host::win32
