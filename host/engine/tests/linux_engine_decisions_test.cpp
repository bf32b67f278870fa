// The decisions the Linux web view makes over plain data: download names,
// the engine's languages, its settings and the sandbox refusal.
#include <gtest/gtest.h>

#include "host/engine/download_name.h"
#include "host/engine/engine_languages.h"
#include "host/engine/sandbox_refusal.h"
#include "host/engine/webkit_settings_plan.h"

namespace orvix::host {
namespace {

// Only the part after the last slash or backslash survives, leading dots are removed so the file
// is not hidden, control bytes such as tab, newline, 0x01, 0x7f and ESC are dropped, and a name
// left empty becomes "download". For example "../.ssh" keeps ".ssh", which loses its dot and gives
// "ssh"; ".\n." is only dots once the newline goes, so it falls back to "download".
TEST(DownloadName, SuggestedNameBecomesAPlainFileName) {
  const std::pair<const char*, const char*> cases[] = {
      {"report.txt", "report.txt"},
      {"../../etc/passwd", "passwd"},
      {"a/b/c.pdf", "c.pdf"},
      {"", "download"},
      {".", "download"},
      {"..", "download"},
      {"dir/", "download"},
      {"名字 with space.txt", "名字 with space.txt"},
      {"..\\..\\boot.ini", "boot.ini"},
      {".bashrc", "bashrc"},
      {"...hidden.txt", "hidden.txt"},
      {"../.ssh", "ssh"},
      {"a\tb\nc\x01\x7f.txt", "abc.txt"},
      {"\x1b[31mred.txt", "[31mred.txt"},
      {"\n", "download"},
      {".\n.", "download"},
  };
  // The suggested name is streamed so that a failure names the row that caused it.
  for (auto [suggested, name] : cases) EXPECT_EQ(download_file_name(suggested), name) << suggested;
}

// Builds names longer than one file name allows, counted in whole pieces so that each cut can be
// checked against a character boundary.
std::string repeated(std::string_view piece, size_t times) {
  std::string text;
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// A name whose numbered candidates do not fit in one file name cannot be
// created at all: its stem is shortened, never in the middle of a character.
TEST(DownloadName, LongNamesAreShortenedAtACharacterBoundary) {
  const std::string han = "文";  // 3 bytes
  // The highest candidate number adds " (9999)", seven bytes, even to an empty stem; the assert
  // pins that width so the byte counts in the rows below hold.
  const std::string longest = numbered_file_name("", kDownloadNameAttempts - 1);
  ASSERT_EQ(longest, " (9999)");
  // The 237 in the comment is the room left for stem and extension together once the working
  // suffix and the widest number are reserved.
  const size_t room = kMaxFileNameBytes - kEngineWorkingSuffix.size() - longest.size();  // 237
  struct Case {
    std::string suggested;
    std::string name;
  };
  // Worked counts with a room of 237: 78 three-byte characters plus ".pdf" would be 238, so 77
  // remain; "x" plus 78 characters is 235; 117 two-byte "é" plus ".gz" is 237, and only the last
  // dot part counts as the extension; after "dir/" is dropped, 79 characters fill 237 exactly.
  const Case cases[] = {
      {repeated(han, 85) + ".pdf", repeated(han, 77) + ".pdf"},  // 231 bytes + 4
      {repeated("a", room), repeated("a", room)},
      {repeated("a", room + 1), repeated("a", room)},
      {repeated("a", 300) + ".txt", repeated("a", room - 4) + ".txt"},
      {"x" + repeated(han, 100), "x" + repeated(han, 78)},           // 1 + 234 bytes
      {repeated("é", 200) + ".tar.gz", repeated("é", 117) + ".gz"},  // 234 + 3
      // An "extension" of most of the name is part of the name.
      {"a." + repeated("b", 300), "a." + repeated("b", room - 2)},
      {"dir/" + repeated(han, 90), repeated(han, 79)},
      // No UTF-8 at all: cut where the room ends, and never to nothing.
      {"." + repeated("\x81", 300), repeated("\x81", room)},
  };
  for (const auto& c : cases) {
    const std::string name = download_file_name(c.suggested);
    EXPECT_EQ(name, c.name) << c.suggested;
    // Whatever the name became, the widest numbered candidate plus the engine's working suffix
    // must still fit in one file name.
    EXPECT_LE(
        numbered_file_name(name, kDownloadNameAttempts - 1).size() + kEngineWorkingSuffix.size(),
        kMaxFileNameBytes);
  }
}

// The number goes before the last dot, so "archive.tar.gz" is numbered inside "archive.tar". A
// name whose only dot leads it, like ".profile", has no extension and is numbered at its end.
// Number 0 is the name unchanged.
TEST(DownloadName, CandidatesAreNumberedBeforeTheExtension) {
  struct Case {
    const char* name;
    unsigned n;
    const char* candidate;
  };
  const Case cases[] = {
      {"report.txt", 0, "report.txt"},
      {"report.txt", 1, "report (1).txt"},
      {"report.txt", 12, "report (12).txt"},
      {"archive.tar.gz", 1, "archive.tar (1).gz"},
      {"README", 2, "README (2)"},
      {".profile", 1, ".profile (1)"},
      {"name.", 1, "name (1)."},
  };
  for (const auto& c : cases) EXPECT_EQ(numbered_file_name(c.name, c.n), c.candidate) << c.name;
}

// Encoding and "@" parts are dropped and "_" becomes "-", so "de_DE@euro" and "de_DE" both give
// "de-DE", which is kept once in first-seen order. "C" and "POSIX" yield nothing.
TEST(EngineLanguages, LocaleNamesBecomeLanguageTags) {
  EXPECT_EQ(engine_languages({"zh_CN.UTF-8", "zh_CN", "zh.UTF-8", "zh", "C"}),
            (std::vector<std::string>{"zh-CN", "zh"}));
  EXPECT_EQ(engine_languages({"de_DE@euro", "de_DE", "en_GB.utf8", "de"}),
            (std::vector<std::string>{"de-DE", "en-GB", "de"}));
  EXPECT_EQ(engine_languages({"C.UTF-8", "C", "POSIX"}), std::vector<std::string>{});
  EXPECT_EQ(engine_languages({}), std::vector<std::string>{});
}

// Only the simplified regions zh_CN, zh_SG and bare "zh" pick Chinese. zh_TW and zh_HK settle on
// English rather than being passed over, as the later "zh" in the same row shows. A language with
// no texts at all, like German, is skipped.
TEST(UiLanguage, FirstLanguageWithTextsDecides) {
  using L = UiLanguage;
  const std::pair<std::vector<std::string>, L> cases[] = {
      {{"zh_CN.UTF-8", "zh_CN", "zh", "C"}, L::SimplifiedChinese},
      {{"zh_SG.UTF-8"}, L::SimplifiedChinese},
      {{"zh"}, L::SimplifiedChinese},
      {{"zh_TW.UTF-8", "zh_TW", "zh"}, L::English},
      {{"zh_HK"}, L::English},
      {{"en_US.UTF-8", "zh_CN"}, L::English},
      // A language without texts is passed over for the next one.
      {{"de_DE.UTF-8", "de", "zh_CN"}, L::SimplifiedChinese},
      {{"de_DE.UTF-8", "de"}, L::English},
      {{"C.UTF-8", "C"}, L::English},
      {{}, L::English},
  };
  for (const auto& [names, expected] : cases) {
    // An empty list has no first name, so a placeholder is streamed instead.
    EXPECT_EQ(ui_language(names), expected) << (names.empty() ? "(none)" : names.front());
  }
}

// The plan is an ordered list compared as a whole, so the default window's properties must come in
// exactly this order, with no "user-agent" entry when none is declared.
TEST(WebKitSettingsPlan, MainWindow) {
  const std::vector<WebKitProperty> expected = {
      {"enable-developer-extras", false},
      {"enable-javascript", true},
      {"media-playback-requires-user-gesture", false},
      {"enable-back-forward-navigation-gestures", false},
      {"enable-media-stream", true},
  };
  EXPECT_EQ(webkit_settings_plan(WebViewOptions{}), expected);
  // Default options swallow the pinch gesture; the second test sets zoom hotkeys among its options
  // and expects it not to be.
  EXPECT_TRUE(swallow_pinch(WebViewOptions{}));
}

TEST(WebKitSettingsPlan, DeclaredValuesAndTheUserAgentOnlyWhenDeclared) {
  WebViewOptions options;
  // The options are phrased the opposite way from the properties: javascript_disabled true gives
  // "enable-javascript" false, and autoplay false gives "media-playback-requires-user-gesture"
  // true.
  options.javascript_disabled = true;
  options.autoplay = false;
  options.user_agent = "Agent/1";
  options.zoom_hotkeys_enabled = true;
  const std::vector<WebKitProperty> expected = {
      {"enable-developer-extras", false},
      {"enable-javascript", false},
      {"media-playback-requires-user-gesture", true},
      {"enable-back-forward-navigation-gestures", false},
      {"enable-media-stream", true},
      {"user-agent", std::string("Agent/1")},
  };
  EXPECT_EQ(webkit_settings_plan(options), expected);
  EXPECT_FALSE(swallow_pinch(options));
}

TEST(SandboxRefusal, OptOutIsTheEngineVariableSetToAnythingButZero) {
  // Only an unset variable or exactly "0" keeps the sandbox; even an empty value counts as opting
  // out.
  EXPECT_FALSE(sandbox_opted_out(std::nullopt));
  EXPECT_FALSE(sandbox_opted_out(std::string("0")));
  EXPECT_TRUE(sandbox_opted_out(std::string("1")));
  EXPECT_TRUE(sandbox_opted_out(std::string("")));
}

// The reason is the last non-empty line with its "\r" removed; with no output at all, the exit
// status becomes the reason.
TEST(SandboxRefusal, ReasonIsTheToolsLastLine) {
  EXPECT_EQ(
      sandbox_refusal_reason("bwrap: Creating new namespace failed: Operation not permitted\n", 1),
      "bwrap: Creating new namespace failed: Operation not permitted");
  EXPECT_EQ(sandbox_refusal_reason("warning\nbwrap: No permissions\r\n\n", 1),
            "bwrap: No permissions");
  EXPECT_EQ(sandbox_refusal_reason("", 127), "the sandbox tool failed with exit status 127");
}

TEST(SandboxRefusal, TextsNameTheReasonAndTheEnginesOptOut) {
  const std::string reason = "bwrap: Creating new namespace failed: Operation not permitted";
  EXPECT_EQ(sandbox_refusal_error(reason), "the web content sandbox could not be created (" +
                                               reason +
                                               "); to run without it at your own risk, set "
                                               "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1");
  // The dialog is only required to contain the reason and the variable, so its wording can change
  // without breaking this test.
  const std::string dialog = sandbox_refusal_dialog_text(reason);
  EXPECT_NE(dialog.find(reason), std::string::npos);
  EXPECT_NE(dialog.find("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1"), std::string::npos);
}

}  // namespace
}  // namespace orvix::host
