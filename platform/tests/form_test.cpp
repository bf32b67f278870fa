/*
 * Pins each platform form's values and checks that the custom-scheme URL parts and origins follow
 * from the form, with both forms run in one table of cases.
 */
#include "platform/form.h"

#include <gtest/gtest.h>

namespace orvix::platform {
namespace {

// Compares addresses, so this_build_form must return the very constant that the platform's
// accessor returns, not an equal copy.
TEST(PlatformForm, ThisBuildRunsItsOwnPlatformsForm) {
#ifdef _WIN32
  EXPECT_EQ(&this_build_form(), &windows_form());
#else
  EXPECT_EQ(&this_build_form(), &linux_form());
#endif
}

TEST(PlatformForm, WindowsValuesAreTheWebView2Clients) {
  const PlatformForm& form = windows_form();
  EXPECT_EQ(form.name, "windows");
  EXPECT_EQ(form.post_message_call, "window.chrome.webview.postMessage(s)");
  EXPECT_EQ(form.path_separator, "\\");
  EXPECT_EQ(form.path_delimiter, ";");
  EXPECT_EQ(form.scheme_url_form, SchemeUrlForm::kLocalhostSubdomain);
  EXPECT_TRUE(form.channel_reads_bodies);
  EXPECT_EQ(form.profile_layout, ProfileLayout::kLocalAppData);
  EXPECT_EQ(form.theme_signals, ThemeSignals::kWindowsPersonalize);
}

TEST(PlatformForm, LinuxValuesAreTheWebKitGtkClients) {
  const PlatformForm& form = linux_form();
  EXPECT_EQ(form.name, "linux");
  EXPECT_EQ(form.post_message_call,
            "document.dispatchEvent(new CustomEvent('orvix-ipc', {detail: s, cancelable: true}))"
            " && window.webkit.messageHandlers.ipc.postMessage(s)");
  // Ties the script text to the constants: renaming kScriptMessageHandler or kTopFrameMessageEvent
  // without changing post_message_call fails these checks.
  EXPECT_NE(form.post_message_call.find(std::string(".messageHandlers.") +
                                        std::string(kScriptMessageHandler) + ".postMessage("),
            std::string_view::npos);
  EXPECT_NE(form.post_message_call.find("'" + std::string(kTopFrameMessageEvent) + "'"),
            std::string_view::npos);
  EXPECT_EQ(form.path_separator, "/");
  EXPECT_EQ(form.path_delimiter, ":");
  EXPECT_EQ(form.scheme_url_form, SchemeUrlForm::kOwnScheme);
  EXPECT_TRUE(form.channel_reads_bodies);
  EXPECT_EQ(form.profile_layout, ProfileLayout::kXdgDataAndCache);
  EXPECT_EQ(form.theme_signals, ThemeSignals::kDesktopPortal);
}

// One row: the form and the https setting passed in, the URL parts expected back, and the origin
// expected for the "ipc" scheme.
struct SchemeCase {
  const PlatformForm* form;
  bool https;
  std::string_view start;
  std::string_view end;
  std::string_view channel_origin;
};

TEST(PlatformForm, CustomSchemeUrlsFollowTheForm) {
  const SchemeCase cases[] = {
      {&windows_form(), false, "http://", ".localhost/", "http://ipc.localhost"},
      {&windows_form(), true, "https://", ".localhost/", "https://ipc.localhost"},
      // WebKitGTK serves the scheme itself; useHttpsScheme changes nothing.
      {&linux_form(), false, "", "://localhost/", "ipc://localhost"},
      {&linux_form(), true, "", "://localhost/", "ipc://localhost"},
  };
  for (const SchemeCase& c : cases) {
    // Names the failing row, such as "linux https", because the rows differ only in their data.
    SCOPED_TRACE(std::string(c.form->name) + (c.https ? " https" : " http"));
    const SchemeUrlParts parts = scheme_url_parts(*c.form, c.https);
    EXPECT_EQ(parts.start, c.start);
    EXPECT_EQ(parts.end, c.end);
    EXPECT_EQ(scheme_origin(*c.form, "ipc", c.https), c.channel_origin);
  }
}

}  // namespace
}  // namespace orvix::platform
