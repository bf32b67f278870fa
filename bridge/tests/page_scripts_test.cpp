/*
 * Checks the bridge's page-script builders. render_template must fill each __orvix_name__
 * placeholder from a value map exactly once, or return an error that names the bad piece.
 * bootstrap_scripts must turn a PlatformForm and PageScriptSettings into nine scripts in a fixed
 * install order. Most tests call the render helper and then look for marker text in one script
 * chosen by index: 0 is the posted-message call, 2 the request sender, 3 the window metadata, 4
 * the core setup, 6 the path values and 7 the event internals. The Windows and Linux outputs are
 * also compared text for text, to pin down that only platform values differ between them.
 */
#include "bridge/page_scripts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvix::bridge {
namespace {

using platform::linux_form;
using platform::PlatformForm;
using platform::windows_form;

// ---------------------------------------------------------------- templates

struct TemplateCase {
  // Also serves as the gtest parameter name through the lambda at the end of the suite, so each
  // case needs its own identifier-like name.
  const char* name;
  std::string text;
  std::string expected;  // rendered text, or a piece of the error
  // When true, the case expects a failure, and expected is then searched for inside the error text
  // instead of being compared with the output.
  bool fails = false;
};

class RenderTemplateTest : public testing::TestWithParam<TemplateCase> {};

TEST_P(RenderTemplateTest, FillsEveryPlaceholderOnceOrFails) {
  // One value looks like a placeholder and one is empty, so the cases can show that values are
  // copied in verbatim and never scanned again.
  const std::map<std::string, std::string, std::less<>> values = {
      {"key", "\"k\""},
      {"a", "A"},
      {"looks_like_one", "__orvix_key__"},
      {"empty", ""},
  };
  const auto& c = GetParam();
  const auto rendered = render_template(c.text, values);
  if (c.fails) {
    ASSERT_FALSE(rendered.ok());
    // Only a piece of the error is compared, so the wording around the named placeholder can
    // change without breaking the case.
    EXPECT_NE(rendered.error().find(c.expected), std::string::npos) << rendered.error();
  } else {
    ASSERT_TRUE(rendered.ok()) << rendered.error();
    EXPECT_EQ(*rendered, c.expected);
  }
}

// Worked example for adjacent: "__orvix_a____orvix_a__" reads as two placeholders back to back,
// each closed by its own trailing "__", giving "AA". In upper_case_stops_name the name ends at the
// uppercase letter, so the error names "__orvix_a". A value that looks like a placeholder comes
// through untouched.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderTemplateTest,
    testing::Values(TemplateCase{"plain", "no holes here", "no holes here"},
                    TemplateCase{"one", "const k = __orvix_key__;", "const k = \"k\";"},
                    TemplateCase{"adjacent", "__orvix_a____orvix_a__", "AA"},
                    TemplateCase{"at_ends", "__orvix_a__ x __orvix_a__", "A x A"},
                    TemplateCase{"empty_value", "[__orvix_empty__]", "[]"},
                    TemplateCase{"value_not_rescanned", "__orvix_looks_like_one__",
                                 "__orvix_key__"},
                    TemplateCase{"prefix_in_other_word", "x__orvix_a__y", "xAy"},
                    TemplateCase{"unknown", "__orvix_nope__", "__orvix_nope__", true},
                    TemplateCase{"unterminated", "__orvix_a_ ", "__orvix_a_", true},
                    TemplateCase{"nameless", "__orvix___", "malformed placeholder", true},
                    TemplateCase{"upper_case_stops_name", "__orvix_aB__", "__orvix_a", true}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------- bootstrap scripts

PageScriptSettings main_window() {
  // Main-window settings with the http scheme and no prototype freeze. The key is a distinctive
  // string, so counting it in the output cannot be confused with other text.
  return {.invoke_key = "k3y+0123456789abcdef",
          .window_label = "main",
          .webview_label = "main",
          .use_https_scheme = false,
          .freeze_prototype = false,
          .pattern = "brownfield"};
}

// On failure it records a non-fatal failure and returns an empty vector, so each caller's fatal
// size check of 9 stops the test before any scripts[i] is indexed.
std::vector<BootstrapScript> render(const PageScriptSettings& settings,
                                    const PlatformForm& form = windows_form()) {
  auto scripts = bootstrap_scripts(form, settings);
  EXPECT_TRUE(scripts.ok()) << scripts.error();
  return scripts.ok() ? std::move(scripts.value()) : std::vector<BootstrapScript>{};
}

bool contains(const std::string& text, std::string_view piece) {
  return text.find(piece) != std::string::npos;
}

size_t count(const std::string& text, std::string_view piece) {
  size_t n = 0;
  // The search resumes one character past each hit, so overlapping hits are counted: "aaa" holds
  // "aa" twice.
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// Script 0 is the platform's posted-message call; on Windows exactly the
// specified text.
TEST(IpcObjectScript, CallsThePlatformsPostedMessageFunction) {
  EXPECT_EQ(ipc_object_script(windows_form()),
            "Object.defineProperty(window, 'ipc', { value: Object.freeze({ postMessage: s=> "
            "window.chrome.webview.postMessage(s) }) });");
  EXPECT_EQ(ipc_object_script(linux_form()),
            "Object.defineProperty(window, 'ipc', { value: Object.freeze({ postMessage: s=> "
            "document.dispatchEvent(new CustomEvent('orvix-ipc', {detail: s, cancelable: true})) "
            "&& window.webkit.messageHandlers.ipc.postMessage(s) }) });");
}

TEST(BootstrapScriptsTest, ComeInInstallOrder) {
  const auto scripts = render(main_window());
  // The size check is fatal because the marks list and the index loops below assume exactly nine
  // scripts.
  ASSERT_EQ(scripts.size(), 9u);
  EXPECT_EQ(scripts[0].source, ipc_object_script(windows_form()));
  // One piece of text that only the script in that place holds.
  const std::vector<std::string_view> marks = {
      "window.chrome.webview.postMessage(s)",
      R"(Object.defineProperty(window, "__VELMORA_SHELL__", {value: true});)",
      R"(Object.defineProperty(bridge, 'postMessage', {value: sendMessage});)",
      R"(currentWebview: {label: "main"})",
      "function invoke(cmd, payload = {}, options)",
      "'plugin:opener|open_url'",
      "plugins.path = {",
      "unregisterListener: function(event, eventId)",
      R"("data-velmora-drag-region")",
  };
  // Expecting a mark only where i equals j checks both that each script holds its own mark and
  // that no mark appears in another script, so reordered or merged scripts fail.
  for (size_t i = 0; i < scripts.size(); ++i) {
    for (size_t j = 0; j < marks.size(); ++j) {
      EXPECT_EQ(contains(scripts[i].source, marks[j]), i == j)
          << "script " << i << " and mark of script " << j;
    }
  }
}

TEST(BootstrapScriptsTest, EveryScriptIsMainFrameOnlyAndFullyRendered) {
  for (const PlatformForm* form : {&windows_form(), &linux_form()}) {
    // The second settings leave labels, key and pattern at their defaults with both booleans on,
    // so a sparse configuration is checked on each form as well as the usual one.
    for (const auto& settings :
         {main_window(), PageScriptSettings{.use_https_scheme = true, .freeze_prototype = true}}) {
      for (const auto& script : render(settings, *form)) {
        EXPECT_TRUE(script.main_frame_only);
        // Any "__orvix_" left in the output means a placeholder went unfilled.
        EXPECT_FALSE(contains(script.source, "__orvix_")) << script.source;
      }
    }
  }
}

// One set of script sources: the forms differ only where a platform value is
// filled in.
TEST(BootstrapScriptsTest, FormsDifferOnlyInThePlatformsValues) {
  const auto windows = render(main_window(), windows_form());
  const auto linux_scripts = render(main_window(), linux_form());
  ASSERT_EQ(windows.size(), 9u);
  ASSERT_EQ(linux_scripts.size(), 9u);
  // Each pair is Windows text followed by its Linux counterpart. The pairs are applied in order to
  // every Windows script.
  const std::vector<std::pair<std::string, std::string>> values = {
      {"window.chrome.webview.postMessage(s)",
       "document.dispatchEvent(new CustomEvent('orvix-ipc', {detail: s, cancelable: true})) && "
       "window.webkit.messageHandlers.ipc.postMessage(s)"},
      {R"(const platformName = "windows";)", R"(const platformName = "linux";)"},
      {R"(const schemeUrlStart = "http://";)", R"(const schemeUrlStart = "";)"},
      {R"(const schemeUrlEnd = ".localhost/";)", R"(const schemeUrlEnd = "://localhost/";)"},
      {R"(sep: "\\",)", R"(sep: "/",)"},
      {R"(delimiter: ";",)", R"(delimiter: ":",)"},
  };
  for (size_t i = 0; i < windows.size(); ++i) {
    std::string swapped = windows[i].source;
    for (const auto& [from, to] : values) {
      // The search resumes after the inserted text, so a replacement is never rescanned and cannot
      // loop when the new text contains the old.
      for (size_t at = swapped.find(from); at != std::string::npos; at = swapped.find(from, at)) {
        swapped.replace(at, from.size(), to);
        at += to.size();
      }
    }
    // Equality after the swap means the two forms differ in nothing else, script by script.
    EXPECT_EQ(swapped, linux_scripts[i].source) << "script " << i;
  }
}

TEST(BootstrapScriptsTest, PluginScriptsAreEachWrappedInTheirOwnFunction) {
  const auto scripts = render(main_window());
  ASSERT_EQ(scripts.size(), 9u);
  // Scripts 0 to 4 are left bare. Scripts 5 to 8 must each open with the function header and end
  // with a newline and the call, so each plugin's declarations stay inside its own function scope.
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_FALSE(scripts[i].source.starts_with("(function () { ")) << i;
  }
  for (size_t i = 5; i < 9; ++i) {
    EXPECT_TRUE(scripts[i].source.starts_with("(function () { ")) << i;
    EXPECT_TRUE(scripts[i].source.ends_with("\n })();")) << i;
  }
}

// The key is the one thing a page script cannot guess; it lives in the
// request sender's closure and nowhere else.
TEST(BootstrapScriptsTest, InvokeKeyAppearsOnlyInTheRequestSender) {
  const auto scripts = render(main_window());
  ASSERT_EQ(scripts.size(), 9u);
  for (size_t i = 0; i < scripts.size(); ++i) {
    // Requires exactly one copy in script 2 and none in the other eight. Counting, rather than
    // only searching, also catches a second copy inside script 2.
    EXPECT_EQ(count(scripts[i].source, "k3y+0123456789abcdef"), i == 2 ? 1u : 0u) << i;
  }
  EXPECT_TRUE(contains(scripts[2].source, R"(const invokeKey = "k3y+0123456789abcdef";)"));
}

struct LabelCase {
  const char* name;
  std::string label;
  std::string rendered;
};

class LabelTest : public testing::TestWithParam<LabelCase> {};

// Labels are data: whatever they hold, they reach the page as a string and
// cannot end the literal or the script.
TEST_P(LabelTest, LabelsAreWrittenAsScriptSafeJsonStrings) {
  auto settings = main_window();
  settings.window_label = GetParam().label;
  // The web view label is the window label plus "-view", so the same metadata script shows that
  // both fields are written independently.
  settings.webview_label = GetParam().label + "-view";
  const auto scripts = render(settings);
  ASSERT_EQ(scripts.size(), 9u);
  const std::string& metadata = scripts[3].source;
  const std::string& rendered = GetParam().rendered;
  EXPECT_TRUE(contains(metadata, "currentWindow: {label: \"" + rendered + "\"}")) << metadata;
  EXPECT_TRUE(contains(metadata, "currentWebview: {label: \"" + rendered + "-view\"}")) << metadata;
}

INSTANTIATE_TEST_SUITE_P(Cases, LabelTest,
                         testing::Values(LabelCase{"plain", "main", "main"},
                                         LabelCase{"quote_and_backslash", "a\"b\\c", "a\\\"b\\\\c"},
                                         LabelCase{"line_separators", "x\u2028y\u2029z",
                                                   "x\\u2028y\\u2029z"},
                                         LabelCase{"newline", "a\nb", "a\\nb"},
                                         LabelCase{"script_end_tag", "</script>", "</script>"},
                                         LabelCase{"invalid_utf8", "a\xff", "a\\ufffd"},
                                         LabelCase{"placeholder_look_alike", "__orvix_invoke_key__",
                                                   "__orvix_invoke_key__"}),
                         [](const auto& info) { return std::string(info.param.name); });

// script is the index whose source must hold present. absent is searched in all nine scripts, and
// an empty absent skips that check.
struct SettingCase {
  const char* name;
  PageScriptSettings settings;
  const PlatformForm* form;
  size_t script;
  std::string present;
  std::string absent;
};

class SettingTest : public testing::TestWithParam<SettingCase> {};

TEST_P(SettingTest, SettingsReachTheirScript) {
  const auto& c = GetParam();
  const auto scripts = render(c.settings, *c.form);
  ASSERT_EQ(scripts.size(), 9u);
  EXPECT_TRUE(contains(scripts[c.script].source, c.present)) << scripts[c.script].source;
  if (!c.absent.empty()) {
    for (const auto& script : scripts) EXPECT_FALSE(contains(script.source, c.absent));
  }
}

// Takes a plain function pointer, which a captureless lambda converts to, and applies it to a
// fresh copy of main_window().
PageScriptSettings changed(void (*change)(PageScriptSettings&)) {
  auto settings = main_window();
  change(settings);
  return settings;
}

// On Linux the scheme start is "" and the end is "://localhost/" even when use_https_scheme is
// true, and the absent text "const schemeUrlStart = \"http" rules out both http and https. With
// the freeze off, the freeze line is a lone ";". In pattern_is_data the pattern's quote appears
// backslash-escaped inside the JSON passed to deepFreeze. Both forms expect channelReadsBodies to
// be true.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingTest,
    testing::Values(
        SettingCase{"http_channel", main_window(), &windows_form(), 4,
                    R"(const schemeUrlStart = "http://";)",
                    R"(const schemeUrlStart = "https://";)"},
        SettingCase{"https_channel",
                    changed([](PageScriptSettings& s) { s.use_https_scheme = true; }),
                    &windows_form(), 4, R"(const schemeUrlStart = "https://";)",
                    R"(const schemeUrlStart = "http://";)"},
        SettingCase{"localhost_subdomain", main_window(), &windows_form(), 4,
                    R"(const schemeUrlEnd = ".localhost/";)",
                    R"(const schemeUrlEnd = "://localhost/";)"},
        SettingCase{"convert_file_src", main_window(), &windows_form(), 4,
                    "return `${schemeUrlStart}${protocol}${schemeUrlEnd}${encodeURIComponent("
                    "filePath)}`;",
                    ""},
        SettingCase{"linux_own_scheme", main_window(), &linux_form(), 4,
                    R"(const schemeUrlStart = "";)", R"(const schemeUrlStart = "http)"},
        SettingCase{"linux_own_scheme_whatever_https_says",
                    changed([](PageScriptSettings& s) { s.use_https_scheme = true; }),
                    &linux_form(), 4, R"(const schemeUrlEnd = "://localhost/";)",
                    R"(const schemeUrlEnd = ".localhost/";)"},
        SettingCase{"no_prototype_freeze", main_window(), &windows_form(), 4, "(function() {\n;\n",
                    "Object.freeze(Object.prototype)"},
        SettingCase{"prototype_freeze",
                    changed([](PageScriptSettings& s) { s.freeze_prototype = true; }),
                    &windows_form(), 4, "(function() {\nObject.freeze(Object.prototype);\n", ""},
        SettingCase{"pattern", main_window(), &windows_form(), 4,
                    R"(deepFreeze({"pattern":"brownfield"}))", ""},
        SettingCase{"pattern_is_data",
                    changed([](PageScriptSettings& s) { s.pattern = "x\"});alert(1);//"; }),
                    &windows_form(), 4, R"(deepFreeze({"pattern":"x\"});alert(1);//"}))", ""},
        SettingCase{"platform", main_window(), &windows_form(), 2,
                    R"(const platformName = "windows";)", R"("linux")"},
        SettingCase{"linux_platform", main_window(), &linux_form(), 2,
                    R"(const platformName = "linux";)", R"("windows")"},
        SettingCase{"channel_reads_bodies", main_window(), &windows_form(), 2,
                    "const channelReadsBodies = true;", "const channelReadsBodies = false;"},
        SettingCase{"linux_channel_reads_bodies", main_window(), &linux_form(), 2,
                    "const channelReadsBodies = true;", "const channelReadsBodies = false;"},
        SettingCase{"channel_fetch", main_window(), &windows_form(), 2,
                    R"(const channelFetchCommand = "plugin:stream|fetch";)", ""},
        SettingCase{"encoder_inlined", main_window(), &windows_form(), 2,
                    "(function encodeMessage(payload) {", ""},
        SettingCase{"serialize_hook", main_window(), &windows_form(), 2,
                    R"("__VELMORA_TO_IPC__" in value)", ""},
        SettingCase{"bridge_headers", main_window(), &windows_form(), 2,
                    R"(headers.set("Velmora-Invoke-Key", invokeKey);)", ""},
        SettingCase{"path_separator", main_window(), &windows_form(), 6, R"(sep: "\\",)", ""},
        SettingCase{"path_delimiter", main_window(), &windows_form(), 6, R"(delimiter: ";",)", ""},
        SettingCase{"linux_path_separator", main_window(), &linux_form(), 6, R"(sep: "/",)", ""},
        SettingCase{"linux_path_delimiter", main_window(), &linux_form(), 6, R"(delimiter: ":",)",
                    ""},
        SettingCase{"linux_posted_message", main_window(), &linux_form(), 0,
                    "window.webkit.messageHandlers.ipc.postMessage(s)", "chrome.webview"},
        SettingCase{"event_internals", main_window(), &windows_form(), 7,
                    R"(Object.defineProperty(window, "__VELMORA_EVENT_INTERNALS__", {)", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvix::bridge
