// Every engine method the host calls (or implements) must sit at the vtable
// slot the interface facts give. The calls go through an object whose vtable
// entries each record their own index, so a misplaced declaration shows up as
// the wrong number. The expected slots are copied from the facts table.
#include <gtest/gtest.h>

#include <utility>

#include "host/webview2/abi.h"

namespace orvix::host::webview2 {
namespace {

int g_slot = -1;

template <int N>
HRESULT STDMETHODCALLTYPE record_slot(void*) {
  g_slot = N;
  return S_OK;
}

using SlotFn = HRESULT(STDMETHODCALLTYPE*)(void*);

template <int... N>
constexpr auto make_table(std::integer_sequence<int, N...>) {
  return std::array<SlotFn, sizeof...(N)>{&record_slot<N>...};
}

const auto kSlots = make_table(std::make_integer_sequence<int, 140>());

// Laid out as a COM object: its first word points at the vtable.
struct SlotRecorder {
  const SlotFn* vtable = kSlots.data();
};

struct SlotCase {
  const char* method;
  int slot;
  void (*call)(void* object);
};

TEST(AbiSlots, EveryUsedMethodSitsAtItsFactSlot) {
  const SlotCase cases[] = {
      {"ICoreWebView2Environment::CreateCoreWebView2Controller", 3,
       [](void* p) {
         static_cast<ICoreWebView2Environment*>(p)->CreateCoreWebView2Controller(nullptr, nullptr);
       }},
      {"ICoreWebView2Environment::CreateWebResourceResponse", 4,
       [](void* p) {
         static_cast<ICoreWebView2Environment*>(p)->CreateWebResourceResponse(nullptr, 0, nullptr,
                                                                              nullptr, nullptr);
       }},
      {"ICoreWebView2Environment10::CreateCoreWebView2ControllerOptions", 20,
       [](void* p) {
         static_cast<ICoreWebView2Environment10*>(p)->CreateCoreWebView2ControllerOptions(nullptr);
       }},
      {"ICoreWebView2Environment10::CreateCoreWebView2ControllerWithOptions", 21,
       [](void* p) {
         static_cast<ICoreWebView2Environment10*>(p)->CreateCoreWebView2ControllerWithOptions(
             nullptr, nullptr, nullptr);
       }},
      {"ICoreWebView2EnvironmentOptions::get_AdditionalBrowserArguments", 3,
       [](void* p) {
         static_cast<ICoreWebView2EnvironmentOptions*>(p)->get_AdditionalBrowserArguments(nullptr);
       }},
      {"ICoreWebView2EnvironmentOptions::put_AdditionalBrowserArguments", 4,
       [](void* p) {
         static_cast<ICoreWebView2EnvironmentOptions*>(p)->put_AdditionalBrowserArguments(nullptr);
       }},
      {"ICoreWebView2EnvironmentOptions::get_Language", 5,
       [](void* p) { static_cast<ICoreWebView2EnvironmentOptions*>(p)->get_Language(nullptr); }},
      {"ICoreWebView2EnvironmentOptions::put_Language", 6,
       [](void* p) { static_cast<ICoreWebView2EnvironmentOptions*>(p)->put_Language(nullptr); }},
      {"ICoreWebView2EnvironmentOptions::get_TargetCompatibleBrowserVersion", 7,
       [](void* p) {
         static_cast<ICoreWebView2EnvironmentOptions*>(p)->get_TargetCompatibleBrowserVersion(
             nullptr);
       }},
      {"ICoreWebView2EnvironmentOptions::put_TargetCompatibleBrowserVersion", 8,
       [](void* p) {
         static_cast<ICoreWebView2EnvironmentOptions*>(p)->put_TargetCompatibleBrowserVersion(
             nullptr);
       }},
      {"ICoreWebView2EnvironmentOptions::get_AllowSingleSignOnUsingOSPrimaryAccount", 9,
       [](void* p) {
         static_cast<ICoreWebView2EnvironmentOptions*>(p)
             ->get_AllowSingleSignOnUsingOSPrimaryAccount(nullptr);
       }},
      {"ICoreWebView2EnvironmentOptions::put_AllowSingleSignOnUsingOSPrimaryAccount", 10,
       [](void* p) {
         static_cast<ICoreWebView2EnvironmentOptions*>(p)
             ->put_AllowSingleSignOnUsingOSPrimaryAccount(FALSE);
       }},
      {"ICoreWebView2EnvironmentOptions2::get_ExclusiveUserDataFolderAccess", 3,
       [](void* p) {
         static_cast<ICoreWebView2EnvironmentOptions2*>(p)->get_ExclusiveUserDataFolderAccess(
             nullptr);
       }},
      {"ICoreWebView2EnvironmentOptions2::put_ExclusiveUserDataFolderAccess", 4,
       [](void* p) {
         static_cast<ICoreWebView2EnvironmentOptions2*>(p)->put_ExclusiveUserDataFolderAccess(
             FALSE);
       }},
      {"ICoreWebView2EnvironmentOptions3::get_IsCustomCrashReportingEnabled", 3,
       [](void* p) {
         static_cast<ICoreWebView2EnvironmentOptions3*>(p)->get_IsCustomCrashReportingEnabled(
             nullptr);
       }},
      {"ICoreWebView2EnvironmentOptions3::put_IsCustomCrashReportingEnabled", 4,
       [](void* p) {
         static_cast<ICoreWebView2EnvironmentOptions3*>(p)->put_IsCustomCrashReportingEnabled(
             FALSE);
       }},
      {"ICoreWebView2EnvironmentOptions4::GetCustomSchemeRegistrations", 3,
       [](void* p) {
         static_cast<ICoreWebView2EnvironmentOptions4*>(p)->GetCustomSchemeRegistrations(nullptr,
                                                                                         nullptr);
       }},
      {"ICoreWebView2EnvironmentOptions4::SetCustomSchemeRegistrations", 4,
       [](void* p) {
         static_cast<ICoreWebView2EnvironmentOptions4*>(p)->SetCustomSchemeRegistrations(0,
                                                                                         nullptr);
       }},
      {"ICoreWebView2EnvironmentOptions5::get_EnableTrackingPrevention", 3,
       [](void* p) {
         static_cast<ICoreWebView2EnvironmentOptions5*>(p)->get_EnableTrackingPrevention(nullptr);
       }},
      {"ICoreWebView2EnvironmentOptions5::put_EnableTrackingPrevention", 4,
       [](void* p) {
         static_cast<ICoreWebView2EnvironmentOptions5*>(p)->put_EnableTrackingPrevention(FALSE);
       }},
      {"ICoreWebView2EnvironmentOptions6::get_AreBrowserExtensionsEnabled", 3,
       [](void* p) {
         static_cast<ICoreWebView2EnvironmentOptions6*>(p)->get_AreBrowserExtensionsEnabled(
             nullptr);
       }},
      {"ICoreWebView2EnvironmentOptions6::put_AreBrowserExtensionsEnabled", 4,
       [](void* p) {
         static_cast<ICoreWebView2EnvironmentOptions6*>(p)->put_AreBrowserExtensionsEnabled(FALSE);
       }},
      {"ICoreWebView2EnvironmentOptions7::get_ChannelSearchKind", 3,
       [](void* p) {
         static_cast<ICoreWebView2EnvironmentOptions7*>(p)->get_ChannelSearchKind(nullptr);
       }},
      {"ICoreWebView2EnvironmentOptions7::put_ChannelSearchKind", 4,
       [](void* p) {
         static_cast<ICoreWebView2EnvironmentOptions7*>(p)->put_ChannelSearchKind(
             kChannelSearchMostStable);
       }},
      {"ICoreWebView2EnvironmentOptions7::get_ReleaseChannels", 5,
       [](void* p) {
         static_cast<ICoreWebView2EnvironmentOptions7*>(p)->get_ReleaseChannels(nullptr);
       }},
      {"ICoreWebView2EnvironmentOptions7::put_ReleaseChannels", 6,
       [](void* p) {
         static_cast<ICoreWebView2EnvironmentOptions7*>(p)->put_ReleaseChannels(
             kReleaseChannelsNone);
       }},
      {"ICoreWebView2EnvironmentOptions8::get_ScrollBarStyle", 3,
       [](void* p) {
         static_cast<ICoreWebView2EnvironmentOptions8*>(p)->get_ScrollBarStyle(nullptr);
       }},
      {"ICoreWebView2EnvironmentOptions8::put_ScrollBarStyle", 4,
       [](void* p) {
         static_cast<ICoreWebView2EnvironmentOptions8*>(p)->put_ScrollBarStyle(
             kScrollbarStyleDefault);
       }},
      {"ICoreWebView2Controller::put_IsVisible", 4,
       [](void* p) { static_cast<ICoreWebView2Controller*>(p)->put_IsVisible(FALSE); }},
      {"ICoreWebView2Controller::put_Bounds", 6,
       [](void* p) { static_cast<ICoreWebView2Controller*>(p)->put_Bounds(RECT{}); }},
      {"ICoreWebView2Controller::MoveFocus", 12,
       [](void* p) {
         static_cast<ICoreWebView2Controller*>(p)->MoveFocus(kMoveFocusProgrammatic);
       }},
      {"ICoreWebView2Controller::get_ParentWindow", 21,
       [](void* p) { static_cast<ICoreWebView2Controller*>(p)->get_ParentWindow(nullptr); }},
      {"ICoreWebView2Controller::NotifyParentWindowPositionChanged", 23,
       [](void* p) {
         static_cast<ICoreWebView2Controller*>(p)->NotifyParentWindowPositionChanged();
       }},
      {"ICoreWebView2Controller::Close", 24,
       [](void* p) { static_cast<ICoreWebView2Controller*>(p)->Close(); }},
      {"ICoreWebView2Controller::get_CoreWebView2", 25,
       [](void* p) { static_cast<ICoreWebView2Controller*>(p)->get_CoreWebView2(nullptr); }},
      {"ICoreWebView2Controller2::put_DefaultBackgroundColor", 27,
       [](void* p) {
         static_cast<ICoreWebView2Controller2*>(p)->put_DefaultBackgroundColor(Color{});
       }},
      {"ICoreWebView2Controller4::put_AllowExternalDrop", 37,
       [](void* p) { static_cast<ICoreWebView2Controller4*>(p)->put_AllowExternalDrop(FALSE); }},
      {"ICoreWebView2ControllerOptions::put_IsInPrivateModeEnabled", 6,
       [](void* p) {
         static_cast<ICoreWebView2ControllerOptions*>(p)->put_IsInPrivateModeEnabled(FALSE);
       }},
      {"ICoreWebView2ControllerOptions3::put_DefaultBackgroundColor", 10,
       [](void* p) {
         static_cast<ICoreWebView2ControllerOptions3*>(p)->put_DefaultBackgroundColor(Color{});
       }},
      {"ICoreWebView2::get_Settings", 3,
       [](void* p) { static_cast<ICoreWebView2*>(p)->get_Settings(nullptr); }},
      {"ICoreWebView2::get_Source", 4,
       [](void* p) { static_cast<ICoreWebView2*>(p)->get_Source(nullptr); }},
      {"ICoreWebView2::Navigate", 5,
       [](void* p) { static_cast<ICoreWebView2*>(p)->Navigate(nullptr); }},
      {"ICoreWebView2::add_NavigationStarting", 7,
       [](void* p) { static_cast<ICoreWebView2*>(p)->add_NavigationStarting(nullptr, nullptr); }},
      {"ICoreWebView2::add_ContentLoading", 9,
       [](void* p) { static_cast<ICoreWebView2*>(p)->add_ContentLoading(nullptr, nullptr); }},
      {"ICoreWebView2::add_NavigationCompleted", 15,
       [](void* p) { static_cast<ICoreWebView2*>(p)->add_NavigationCompleted(nullptr, nullptr); }},
      {"ICoreWebView2::AddScriptToExecuteOnDocumentCreated", 27,
       [](void* p) {
         static_cast<ICoreWebView2*>(p)->AddScriptToExecuteOnDocumentCreated(nullptr, nullptr);
       }},
      {"ICoreWebView2::ExecuteScript", 29,
       [](void* p) { static_cast<ICoreWebView2*>(p)->ExecuteScript(nullptr, nullptr); }},
      {"ICoreWebView2::add_WebMessageReceived", 34,
       [](void* p) { static_cast<ICoreWebView2*>(p)->add_WebMessageReceived(nullptr, nullptr); }},
      {"ICoreWebView2::add_NewWindowRequested", 44,
       [](void* p) { static_cast<ICoreWebView2*>(p)->add_NewWindowRequested(nullptr, nullptr); }},
      {"ICoreWebView2::add_DocumentTitleChanged", 46,
       [](void* p) { static_cast<ICoreWebView2*>(p)->add_DocumentTitleChanged(nullptr, nullptr); }},
      {"ICoreWebView2::add_WebResourceRequested", 55,
       [](void* p) { static_cast<ICoreWebView2*>(p)->add_WebResourceRequested(nullptr, nullptr); }},
      {"ICoreWebView2::AddWebResourceRequestedFilter", 57,
       [](void* p) {
         static_cast<ICoreWebView2*>(p)->AddWebResourceRequestedFilter(nullptr,
                                                                       kWebResourceContextAll);
       }},
      {"ICoreWebView2::add_WindowCloseRequested", 59,
       [](void* p) { static_cast<ICoreWebView2*>(p)->add_WindowCloseRequested(nullptr, nullptr); }},
      {"ICoreWebView2_4::add_DownloadStarting", 75,
       [](void* p) { static_cast<ICoreWebView2_4*>(p)->add_DownloadStarting(nullptr, nullptr); }},
      {"ICoreWebView2_13::get_Profile", 105,
       [](void* p) { static_cast<ICoreWebView2_13*>(p)->get_Profile(nullptr); }},
      {"ICoreWebView2_22::AddWebResourceRequestedFilterWithRequestSourceKinds", 123,
       [](void* p) {
         static_cast<ICoreWebView2_22*>(p)->AddWebResourceRequestedFilterWithRequestSourceKinds(
             nullptr, kWebResourceContextAll, kSourceKindsAll);
       }},
      {"ICoreWebView2Profile::put_PreferredColorScheme", 9,
       [](void* p) {
         static_cast<ICoreWebView2Profile*>(p)->put_PreferredColorScheme(kColorSchemeDark);
       }},
      {"ICoreWebView2Settings::put_IsScriptEnabled", 4,
       [](void* p) { static_cast<ICoreWebView2Settings*>(p)->put_IsScriptEnabled(FALSE); }},
      {"ICoreWebView2Settings::put_IsStatusBarEnabled", 10,
       [](void* p) { static_cast<ICoreWebView2Settings*>(p)->put_IsStatusBarEnabled(FALSE); }},
      {"ICoreWebView2Settings::put_AreDevToolsEnabled", 12,
       [](void* p) { static_cast<ICoreWebView2Settings*>(p)->put_AreDevToolsEnabled(FALSE); }},
      {"ICoreWebView2Settings::put_AreDefaultContextMenusEnabled", 14,
       [](void* p) {
         static_cast<ICoreWebView2Settings*>(p)->put_AreDefaultContextMenusEnabled(FALSE);
       }},
      {"ICoreWebView2Settings::put_IsZoomControlEnabled", 18,
       [](void* p) { static_cast<ICoreWebView2Settings*>(p)->put_IsZoomControlEnabled(FALSE); }},
      {"ICoreWebView2Settings2::put_UserAgent", 22,
       [](void* p) { static_cast<ICoreWebView2Settings2*>(p)->put_UserAgent(nullptr); }},
      {"ICoreWebView2Settings3::put_AreBrowserAcceleratorKeysEnabled", 24,
       [](void* p) {
         static_cast<ICoreWebView2Settings3*>(p)->put_AreBrowserAcceleratorKeysEnabled(FALSE);
       }},
      {"ICoreWebView2Settings4::put_IsGeneralAutofillEnabled", 28,
       [](void* p) {
         static_cast<ICoreWebView2Settings4*>(p)->put_IsGeneralAutofillEnabled(FALSE);
       }},
      {"ICoreWebView2Settings5::put_IsPinchZoomEnabled", 30,
       [](void* p) { static_cast<ICoreWebView2Settings5*>(p)->put_IsPinchZoomEnabled(FALSE); }},
      {"ICoreWebView2Settings6::put_IsSwipeNavigationEnabled", 32,
       [](void* p) {
         static_cast<ICoreWebView2Settings6*>(p)->put_IsSwipeNavigationEnabled(FALSE);
       }},
      {"ICoreWebView2Settings9::put_IsNonClientRegionSupportEnabled", 38,
       [](void* p) {
         static_cast<ICoreWebView2Settings9*>(p)->put_IsNonClientRegionSupportEnabled(FALSE);
       }},
      {"ICoreWebView2NavigationStartingEventArgs::get_Uri", 3,
       [](void* p) {
         static_cast<ICoreWebView2NavigationStartingEventArgs*>(p)->get_Uri(nullptr);
       }},
      {"ICoreWebView2NavigationStartingEventArgs::put_Cancel", 8,
       [](void* p) {
         static_cast<ICoreWebView2NavigationStartingEventArgs*>(p)->put_Cancel(FALSE);
       }},
      {"ICoreWebView2NewWindowRequestedEventArgs::put_Handled", 6,
       [](void* p) {
         static_cast<ICoreWebView2NewWindowRequestedEventArgs*>(p)->put_Handled(FALSE);
       }},
      {"ICoreWebView2DownloadStartingEventArgs::get_DownloadOperation", 3,
       [](void* p) {
         static_cast<ICoreWebView2DownloadStartingEventArgs*>(p)->get_DownloadOperation(nullptr);
       }},
      {"ICoreWebView2DownloadStartingEventArgs::put_Cancel", 5,
       [](void* p) { static_cast<ICoreWebView2DownloadStartingEventArgs*>(p)->put_Cancel(FALSE); }},
      {"ICoreWebView2DownloadStartingEventArgs::get_ResultFilePath", 6,
       [](void* p) {
         static_cast<ICoreWebView2DownloadStartingEventArgs*>(p)->get_ResultFilePath(nullptr);
       }},
      {"ICoreWebView2DownloadStartingEventArgs::put_ResultFilePath", 7,
       [](void* p) {
         static_cast<ICoreWebView2DownloadStartingEventArgs*>(p)->put_ResultFilePath(nullptr);
       }},
      {"ICoreWebView2DownloadStartingEventArgs::put_Handled", 9,
       [](void* p) {
         static_cast<ICoreWebView2DownloadStartingEventArgs*>(p)->put_Handled(FALSE);
       }},
      {"ICoreWebView2DownloadOperation::get_Uri", 9,
       [](void* p) { static_cast<ICoreWebView2DownloadOperation*>(p)->get_Uri(nullptr); }},
      {"ICoreWebView2WebResourceRequestedEventArgs::get_Request", 3,
       [](void* p) {
         static_cast<ICoreWebView2WebResourceRequestedEventArgs*>(p)->get_Request(nullptr);
       }},
      {"ICoreWebView2WebResourceRequestedEventArgs::put_Response", 5,
       [](void* p) {
         static_cast<ICoreWebView2WebResourceRequestedEventArgs*>(p)->put_Response(nullptr);
       }},
      {"ICoreWebView2WebResourceRequestedEventArgs::GetDeferral", 6,
       [](void* p) {
         static_cast<ICoreWebView2WebResourceRequestedEventArgs*>(p)->GetDeferral(nullptr);
       }},
      {"ICoreWebView2WebResourceRequest::get_Uri", 3,
       [](void* p) { static_cast<ICoreWebView2WebResourceRequest*>(p)->get_Uri(nullptr); }},
      {"ICoreWebView2WebResourceRequest::get_Method", 5,
       [](void* p) { static_cast<ICoreWebView2WebResourceRequest*>(p)->get_Method(nullptr); }},
      {"ICoreWebView2WebResourceRequest::get_Content", 7,
       [](void* p) { static_cast<ICoreWebView2WebResourceRequest*>(p)->get_Content(nullptr); }},
      {"ICoreWebView2WebResourceRequest::get_Headers", 9,
       [](void* p) { static_cast<ICoreWebView2WebResourceRequest*>(p)->get_Headers(nullptr); }},
      {"ICoreWebView2HttpRequestHeaders::GetIterator", 8,
       [](void* p) { static_cast<ICoreWebView2HttpRequestHeaders*>(p)->GetIterator(nullptr); }},
      {"ICoreWebView2HttpHeadersCollectionIterator::GetCurrentHeader", 3,
       [](void* p) {
         static_cast<ICoreWebView2HttpHeadersCollectionIterator*>(p)->GetCurrentHeader(nullptr,
                                                                                       nullptr);
       }},
      {"ICoreWebView2HttpHeadersCollectionIterator::get_HasCurrentHeader", 4,
       [](void* p) {
         static_cast<ICoreWebView2HttpHeadersCollectionIterator*>(p)->get_HasCurrentHeader(nullptr);
       }},
      {"ICoreWebView2HttpHeadersCollectionIterator::MoveNext", 5,
       [](void* p) {
         static_cast<ICoreWebView2HttpHeadersCollectionIterator*>(p)->MoveNext(nullptr);
       }},
      {"ICoreWebView2Deferral::Complete", 3,
       [](void* p) { static_cast<ICoreWebView2Deferral*>(p)->Complete(); }},
      {"ICoreWebView2WebMessageReceivedEventArgs::get_Source", 3,
       [](void* p) {
         static_cast<ICoreWebView2WebMessageReceivedEventArgs*>(p)->get_Source(nullptr);
       }},
      {"ICoreWebView2WebMessageReceivedEventArgs::TryGetWebMessageAsString", 5,
       [](void* p) {
         static_cast<ICoreWebView2WebMessageReceivedEventArgs*>(p)->TryGetWebMessageAsString(
             nullptr);
       }},
      {"ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler::Invoke", 3,
       [](void* p) {
         static_cast<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*>(p)->Invoke(
             S_OK, nullptr);
       }},
      {"ICoreWebView2CreateCoreWebView2ControllerCompletedHandler::Invoke", 3,
       [](void* p) {
         static_cast<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler*>(p)->Invoke(
             S_OK, nullptr);
       }},
      {"ICoreWebView2NavigationStartingEventHandler::Invoke", 3,
       [](void* p) {
         static_cast<ICoreWebView2NavigationStartingEventHandler*>(p)->Invoke(nullptr, nullptr);
       }},
      {"ICoreWebView2ContentLoadingEventHandler::Invoke", 3,
       [](void* p) {
         static_cast<ICoreWebView2ContentLoadingEventHandler*>(p)->Invoke(nullptr, nullptr);
       }},
      {"ICoreWebView2NavigationCompletedEventHandler::Invoke", 3,
       [](void* p) {
         static_cast<ICoreWebView2NavigationCompletedEventHandler*>(p)->Invoke(nullptr, nullptr);
       }},
      {"ICoreWebView2NewWindowRequestedEventHandler::Invoke", 3,
       [](void* p) {
         static_cast<ICoreWebView2NewWindowRequestedEventHandler*>(p)->Invoke(nullptr, nullptr);
       }},
      {"ICoreWebView2DownloadStartingEventHandler::Invoke", 3,
       [](void* p) {
         static_cast<ICoreWebView2DownloadStartingEventHandler*>(p)->Invoke(nullptr, nullptr);
       }},
      {"ICoreWebView2WebResourceRequestedEventHandler::Invoke", 3,
       [](void* p) {
         static_cast<ICoreWebView2WebResourceRequestedEventHandler*>(p)->Invoke(nullptr, nullptr);
       }},
      {"ICoreWebView2WebMessageReceivedEventHandler::Invoke", 3,
       [](void* p) {
         static_cast<ICoreWebView2WebMessageReceivedEventHandler*>(p)->Invoke(nullptr, nullptr);
       }},
      {"ICoreWebView2WindowCloseRequestedEventHandler::Invoke", 3,
       [](void* p) {
         static_cast<ICoreWebView2WindowCloseRequestedEventHandler*>(p)->Invoke(nullptr, nullptr);
       }},
      {"ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler::Invoke", 3,
       [](void* p) {
         static_cast<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler*>(p)->Invoke(
             S_OK, nullptr);
       }},
      {"ICoreWebView2ExecuteScriptCompletedHandler::Invoke", 3,
       [](void* p) {
         static_cast<ICoreWebView2ExecuteScriptCompletedHandler*>(p)->Invoke(S_OK, nullptr);
       }},
  };
  for (const auto& c : cases) {
    SlotRecorder recorder;
    g_slot = -1;
    c.call(&recorder);
    EXPECT_EQ(g_slot, c.slot) << c.method;
  }
}

TEST(AbiSlots, IidsMatchTheFacts) {
  const std::pair<IID, const char*> cases[] = {
      {ICoreWebView2::kIid, "{76ECEACB-0462-4D94-AC83-423A6793775E}"},
      {ICoreWebView2_22::kIid, "{DB75DFC7-A857-4632-A398-6969DDE26C0A}"},
      {ICoreWebView2Environment10::kIid, "{EE0EB9DF-6F12-46CE-B53F-3F47B9C928E0}"},
      {ICoreWebView2EnvironmentOptions8::kIid, "{7C7ECF51-E918-5CAF-853C-E9A2BCC27775}"},
      {ICoreWebView2Settings9::kIid, "{0528A73B-E92D-49F4-927A-E547DDDAA37D}"},
  };
  for (const auto& [iid, expected] : cases) {
    wchar_t text[40] = {};
    ASSERT_GT(StringFromGUID2(iid, text, 40), 0);
    char narrow[40] = {};
    for (int i = 0; i < 39 && text[i]; ++i) narrow[i] = static_cast<char>(text[i]);
    EXPECT_STREQ(narrow, expected);
  }
}

}  // namespace
}  // namespace orvix::host::webview2
