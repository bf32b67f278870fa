#include "host/webview2/environment_options.h"

#include <gtest/gtest.h>

#include "host/webview2/co_string.h"

namespace orvix::host::webview2 {
namespace {

std::string take(LPWSTR value) { return value ? take_co_string(value) : std::string("<null>"); }

template <typename T>
ComPtr<T> query(IUnknown* object) {
  ComPtr<T> out;
  object->QueryInterface(T::kIid, reinterpret_cast<void**>(out.put()));
  return out;
}

EnvironmentPlan main_plan() {
  return {
      "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
      "--autoplay-policy=no-user-gesture-required",
      u"zh-CN", false, ScrollBarStyle::kDefault};
}

TEST(EnvironmentOptions, ReportsTheShellsValuesAndEngineDefaults) {
  auto options = make_environment_options(main_plan());
  LPWSTR value = nullptr;
  ASSERT_EQ(options->get_AdditionalBrowserArguments(&value), S_OK);
  EXPECT_EQ(take(value).size(), 105u);
  ASSERT_EQ(options->get_Language(&value), S_OK);
  EXPECT_EQ(take(value), "zh-CN");
  ASSERT_EQ(options->get_TargetCompatibleBrowserVersion(&value), S_OK);
  EXPECT_EQ(take(value), "143.0.3650.58");
  BOOL flag = TRUE;
  ASSERT_EQ(options->get_AllowSingleSignOnUsingOSPrimaryAccount(&flag), S_OK);
  EXPECT_FALSE(flag);

  IUnknown* unknown = options.get();
  query<ICoreWebView2EnvironmentOptions2>(unknown)->get_ExclusiveUserDataFolderAccess(&flag);
  EXPECT_FALSE(flag);
  query<ICoreWebView2EnvironmentOptions3>(unknown)->get_IsCustomCrashReportingEnabled(&flag);
  EXPECT_FALSE(flag);
  UINT32 count = 7;
  ICoreWebView2CustomSchemeRegistration** registrations = nullptr;
  query<ICoreWebView2EnvironmentOptions4>(unknown)->GetCustomSchemeRegistrations(&count,
                                                                                 &registrations);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(registrations, nullptr);
  query<ICoreWebView2EnvironmentOptions5>(unknown)->get_EnableTrackingPrevention(&flag);
  EXPECT_TRUE(flag);
  flag = TRUE;
  query<ICoreWebView2EnvironmentOptions6>(unknown)->get_AreBrowserExtensionsEnabled(&flag);
  EXPECT_FALSE(flag);
  ChannelSearchKind search = kChannelSearchLeastStable;
  ReleaseChannels channels = kReleaseChannelsNone;
  auto options7 = query<ICoreWebView2EnvironmentOptions7>(unknown);
  options7->get_ChannelSearchKind(&search);
  options7->get_ReleaseChannels(&channels);
  EXPECT_EQ(search, kChannelSearchMostStable);
  EXPECT_EQ(static_cast<uint32_t>(channels), 0x1Fu);
  ScrollbarStyle style = kScrollbarStyleFluentOverlay;
  query<ICoreWebView2EnvironmentOptions8>(unknown)->get_ScrollBarStyle(&style);
  EXPECT_EQ(style, kScrollbarStyleDefault);
}

TEST(EnvironmentOptions, QueryInterfaceFollowsComRules) {
  auto options = make_environment_options(main_plan());
  const IID* offered[] = {&IID_IUnknown,
                          &ICoreWebView2EnvironmentOptions::kIid,
                          &ICoreWebView2EnvironmentOptions2::kIid,
                          &ICoreWebView2EnvironmentOptions3::kIid,
                          &ICoreWebView2EnvironmentOptions4::kIid,
                          &ICoreWebView2EnvironmentOptions5::kIid,
                          &ICoreWebView2EnvironmentOptions6::kIid,
                          &ICoreWebView2EnvironmentOptions7::kIid,
                          &ICoreWebView2EnvironmentOptions8::kIid};
  for (const IID* iid : offered) {
    IUnknown* out = nullptr;
    ASSERT_EQ(options->QueryInterface(*iid, reinterpret_cast<void**>(&out)), S_OK);
    // Every interface leads back to the same object identity.
    IUnknown* identity = nullptr;
    out->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
    EXPECT_EQ(identity, static_cast<IUnknown*>(options.get()));
    identity->Release();
    out->Release();
  }
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(options->QueryInterface(ICoreWebView2Settings::kIid, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(options->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
}

TEST(EnvironmentOptions, SettersStoreAndNullClears) {
  EnvironmentPlan plan = main_plan();
  plan.browser_extensions_enabled = true;
  plan.scroll_bar_style = ScrollBarStyle::kFluentOverlay;
  auto options = make_environment_options(plan);
  BOOL flag = FALSE;
  query<ICoreWebView2EnvironmentOptions6>(options.get())->get_AreBrowserExtensionsEnabled(&flag);
  EXPECT_TRUE(flag);
  ScrollbarStyle style = kScrollbarStyleDefault;
  query<ICoreWebView2EnvironmentOptions8>(options.get())->get_ScrollBarStyle(&style);
  EXPECT_EQ(style, kScrollbarStyleFluentOverlay);
  ASSERT_EQ(options->put_Language(nullptr), S_OK);
  LPWSTR value = reinterpret_cast<LPWSTR>(1);
  ASSERT_EQ(options->get_Language(&value), S_OK);
  EXPECT_EQ(value, nullptr);
  ASSERT_EQ(options->put_Language(L"de-DE"), S_OK);
  options->get_Language(&value);
  EXPECT_EQ(take(value), "de-DE");
  EXPECT_EQ(options->get_Language(nullptr), E_POINTER);
}

}  // namespace
}  // namespace orvix::host::webview2
