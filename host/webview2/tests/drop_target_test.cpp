// Files dragged onto the engine's windows or the window's own area become the
// window's drag events, with the paths in order and the cursor in the client
// coordinates of the window the target is registered on.
#include "host/webview2/drop_target.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "host/webview2/com_object.h"
#include "host/webview2/tests/test_support.h"
#include "host/win32/drop_target.h"

namespace orvix::host::webview2 {

template <>
inline const IID& interface_id<IDataObject>() {
  return IID_IDataObject;
}

namespace {

// A data object holding a CF_HDROP file list, or no file list at all.
class FileListData final : public ComObject<IDataObject> {
 public:
  explicit FileListData(std::vector<std::wstring> paths, bool has_files = true)
      : paths_(std::move(paths)), has_files_(has_files) {}

  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (!has_files_ || format->cfFormat != CF_HDROP || !(format->tymed & TYMED_HGLOBAL)) {
      return DV_E_FORMATETC;
    }
    std::wstring list;
    for (const auto& path : paths_) list += path + L'\0';
    list += L'\0';
    const size_t bytes = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
    HGLOBAL global = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(global));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), list.data(),
           list.size() * sizeof(wchar_t));
    GlobalUnlock(global);
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = global;
    medium->pUnkForRelease = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

 private:
  std::vector<std::wstring> paths_;
  bool has_files_;
};

class DropTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = testing::create_main_window(400, 300);
    target_ = ComPtr<IDropTarget>::adopt(
        new win32::DropTarget(window_, [this](WindowEvent e) { events_.push_back(std::move(e)); }));
  }
  void TearDown() override {
    target_.reset();
    DestroyWindow(window_);
  }
  // A screen point `dx`, `dy` inside the client area.
  POINTL screen(int dx, int dy) {
    POINT p{dx, dy};
    ClientToScreen(window_, &p);
    return {p.x, p.y};
  }

  HWND window_ = nullptr;
  ComPtr<IDropTarget> target_;
  std::vector<WindowEvent> events_;
};

TEST_F(DropTargetTest, FileDragReportsEnterOverDropWithPathsAndClientPosition) {
  auto data = ComPtr<IDataObject>::adopt(
      new FileListData({L"C:\\users\\a\\report.pdf", L"C:\\users\\a\\\u56fe.png"}));
  DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
  ASSERT_EQ(target_->DragEnter(data.get(), 0, screen(10, 20), &effect), S_OK);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
  effect = DROPEFFECT_MOVE;
  target_->DragOver(0, screen(11, 21), &effect);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
  target_->Drop(data.get(), 0, screen(12, 22), &effect);

  const std::vector<std::string> paths = {"C:\\users\\a\\report.pdf",
                                          "C:\\users\\a\\\xE5\x9B\xBE.png"};
  ASSERT_EQ(events_.size(), 3u);
  const auto& enter = std::get<event::DragEntered>(events_[0]);
  EXPECT_EQ(enter.paths, paths);
  EXPECT_EQ(enter.position, (PhysicalPosition{10, 20}));
  EXPECT_EQ(std::get<event::DragOver>(events_[1]).position, (PhysicalPosition{11, 21}));
  const auto& drop = std::get<event::DragDropped>(events_[2]);
  EXPECT_EQ(drop.paths, paths);
  EXPECT_EQ(drop.position, (PhysicalPosition{12, 22}));
}

TEST_F(DropTargetTest, LeaveAfterEnterIsReported) {
  auto data = ComPtr<IDataObject>::adopt(new FileListData({L"C:\\a.txt"}));
  DWORD effect = DROPEFFECT_COPY;
  target_->DragEnter(data.get(), 0, screen(1, 1), &effect);
  target_->DragLeave();
  ASSERT_EQ(events_.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<event::DragLeft>(events_[1]));
}

TEST_F(DropTargetTest, DataWithoutAFileListReportsNothing) {
  auto data = ComPtr<IDataObject>::adopt(new FileListData({}, /*has_files=*/false));
  DWORD effect = DROPEFFECT_COPY;
  target_->DragEnter(data.get(), 0, screen(1, 1), &effect);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
  target_->DragOver(0, screen(2, 2), &effect);
  target_->Drop(data.get(), 0, screen(2, 2), &effect);
  target_->DragLeave();
  EXPECT_TRUE(events_.empty());
}

TEST(DropTargets, RegisteredOnEveryWindowBelowTheHost) {
  OleInitialize(nullptr);
  HWND host = testing::create_main_window(200, 100);
  HWND child = CreateWindowExW(0, L"STATIC", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, host,
                               nullptr, nullptr, nullptr);
  HWND grandchild = CreateWindowExW(0, L"STATIC", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, child,
                                    nullptr, nullptr, nullptr);
  register_drop_targets(host, [](WindowEvent) {});
  // Revoking succeeds only where a target was registered.
  EXPECT_EQ(RevokeDragDrop(child), S_OK);
  EXPECT_EQ(RevokeDragDrop(grandchild), S_OK);
  EXPECT_NE(RevokeDragDrop(host), S_OK);
  DestroyWindow(host);
}

}  // namespace
}  // namespace orvix::host::webview2
