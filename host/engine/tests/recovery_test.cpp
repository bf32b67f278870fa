// What the shell does when the page's process ends or the site cannot be
// loaded, and the client's own page it shows then.
#include <gtest/gtest.h>

#include <string>

#include "host/engine/recovery_decisions.h"
#include "host/engine/recovery_page.h"

namespace orvix::host {
namespace {

using std::chrono::seconds;

TEST(PageEnd, ReloadsOnceAMinuteThenShowsTheClientsPage) {
  const RecoveryClock::time_point t0{seconds(1000)};
  struct Case {
    const char* what;
    std::optional<RecoveryClock::time_point> reloaded_at;
    RecoveryClock::time_point now;
    PageEndStep step;
  };
  const Case cases[] = {
      {"the first end reloads", std::nullopt, t0, PageEndStep::kReload},
      {"an end right after the reload shows the page", t0, t0, PageEndStep::kShowPage},
      {"an end 59 s after the reload shows the page", t0, t0 + seconds(59), PageEndStep::kShowPage},
      {"an end a full minute after the reload reloads again", t0, t0 + seconds(60),
       PageEndStep::kReload},
      {"an end long after the reload reloads again", t0, t0 + seconds(3600), PageEndStep::kReload},
  };
  for (const auto& c : cases) {
    const auto decision = after_page_end(PageEnds{c.reloaded_at}, c.now);
    EXPECT_EQ(decision.step, c.step) << c.what;
    // A reload starts a new minute; showing the page keeps the last reload.
    const auto kept = c.step == PageEndStep::kReload ? c.now : c.reloaded_at.value_or(c.now);
    EXPECT_EQ(decision.next.reloaded_at, kept) << c.what;
  }
}

TEST(PageEnd, EndsInQuickSuccessionNeverReloadMoreThanOnce) {
  // The page ends every second for five minutes: one reload a minute at
  // most, whatever else happens.
  PageEnds ends;
  int reloads = 0;
  for (int s = 0; s < 300; ++s) {
    const auto decision = after_page_end(ends, RecoveryClock::time_point{seconds(s)});
    reloads += decision.step == PageEndStep::kReload;
    ends = decision.next;
  }
  EXPECT_EQ(reloads, 5);
}

TEST(RetryDelay, DoublesFromTwoSecondsUpToThirty) {
  const std::pair<unsigned, int> cases[] = {{0, 2},  {1, 2},  {2, 4},   {3, 8},           {4, 16},
                                            {5, 30}, {6, 30}, {40, 30}, {4000000000u, 30}};
  for (auto [failures, delay] : cases) {
    EXPECT_EQ(retry_delay(failures), seconds(delay)) << failures;
  }
}

TEST(LoadFailure, OnlyLoadsThatLeaveNoPageShowTheClientsPage) {
  using D = LoadErrorDomain;
  struct Case {
    D domain;
    int code;
    bool shows;
  };
  const Case cases[] = {
      {D::kNetwork, 399, true},   // transport failed: refused, reset, no route
      {D::kNetwork, 304, true},   // unknown protocol
      {D::kNetwork, 302, false},  // cancelled (a new load replaced it, the user stopped it)
      {D::kPolicy, 102, false},   // the shell's navigation policy turned it away, or a download
      {D::kPolicy, 101, true},    // an address the engine cannot show
      {D::kPolicy, 103, true},    // restricted port
      {D::kPlugin, 204, false},   // handed to a plug-in
      {D::kPlugin, 299, true},
      {D::kDownload, 499, false},  // a download failing leaves the page in place
      {D::kOther, 1, true},        // a resolver or TLS library error
  };
  for (const auto& c : cases) {
    EXPECT_EQ(failure_shows_page(c.domain, c.code), c.shows)
        << static_cast<int>(c.domain) << " " << c.code;
  }
}

TEST(HtmlEscape, HostileTextStaysText) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain text", "plain text"},
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"\"><img src=x onerror=alert(1)>", "&quot;&gt;&lt;img src=x onerror=alert(1)&gt;"},
      {"' onclick='x", "&#39; onclick=&#39;x"},
      {"&lt; already", "&amp;lt; already"},
      {std::string("a\0b", 3), "a&#xFFFD;b"},
      {"无法解析主机名 velmora.ai", "无法解析主机名 velmora.ai"},
      {"", ""},
  };
  for (const auto& [text, escaped] : cases) EXPECT_EQ(html_escape(text), escaped) << text;
}

TEST(FillTemplate, FillsEverySlotOnceAndEscapesValues) {
  struct Case {
    const char* page;
    const char* value;
    const char* filled;
  };
  const Case cases[] = {
      {"<p>{{a}}</p><i>{{a}}</i>", "x", "<p>x</p><i>x</i>"},
      {"<p>{{a}}</p>", "<b>", "<p>&lt;b&gt;</p>"},
      // A value that looks like a slot is not filled again.
      {"<p>{{a}}</p>", "{{a}}", "<p>{{a}}</p>"},
      {"{{unknown}} {{a}}", "x", "{{unknown}} x"},
      {"{{a", "x", "{{a"},
      {"{{a}}{{", "x", "x{{"},
      {"no slots", "x", "no slots"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fill_template(c.page, {{"a", c.value}}), c.filled) << c.page;
  }
}

TEST(RecoveryPage, SaysWhatHappenedInTheUsersLanguageWithItsButton) {
  struct Case {
    RecoveryKind kind;
    UiLanguage language;
    const char* lang;
    const char* title;
    const char* button;
  };
  const Case cases[] = {
      {RecoveryKind::kPageCrashed, UiLanguage::English, "en", "This page stopped working",
       "Reload"},
      {RecoveryKind::kPageOutOfMemory, UiLanguage::SimplifiedChinese, "zh-CN", "页面已停止运行",
       "重新加载"},
      {RecoveryKind::kUnreachable, UiLanguage::English, "en", "VelmoraAI can&#39;t reach the site",
       "Retry"},
      {RecoveryKind::kUnreachable, UiLanguage::SimplifiedChinese, "zh-CN",
       "VelmoraAI 无法连接到网站", "重试"},
      {RecoveryKind::kCertificate, UiLanguage::English, "en",
       "The connection to the site isn&#39;t secure", "Retry"},
      {RecoveryKind::kCertificate, UiLanguage::SimplifiedChinese, "zh-CN", "与网站的连接不安全",
       "重试"},
  };
  for (const auto& c : cases) {
    const std::string page = recovery_page(c.kind, c.language, "<the reason>");
    EXPECT_NE(page.find(std::string("<html lang=\"") + c.lang + "\">"), std::string::npos);
    EXPECT_NE(page.find(std::string("<title>") + c.title + "</title>"), std::string::npos)
        << c.title;
    EXPECT_NE(page.find(std::string(c.button) + "</button>"), std::string::npos) << c.button;
    EXPECT_NE(page.find("&lt;the reason&gt;"), std::string::npos);
    EXPECT_EQ(page.find("<the reason>"), std::string::npos);
    EXPECT_EQ(page.find("{{"), std::string::npos) << "a slot left unfilled";
    // The page follows the theme and its button reloads without the bridge.
    EXPECT_NE(page.find("prefers-color-scheme: dark"), std::string::npos);
    EXPECT_NE(page.find("onclick=\"location.reload()\""), std::string::npos);
  }
}

TEST(CertificateDetail, NamesEveryProblemInTheUsersLanguage) {
  using P = CertificateProblem;
  EXPECT_EQ(certificate_detail({P::kUnknownIssuer, P::kExpired}, UiLanguage::English),
            "The certificate was not issued by a trusted authority. The certificate has expired.");
  EXPECT_EQ(certificate_detail({P::kWrongHost}, UiLanguage::SimplifiedChinese),
            "证书不属于此网站。");
  // Refused without a reason the library names: still said.
  EXPECT_EQ(certificate_detail({}, UiLanguage::English), "The certificate could not be verified.");
}

}  // namespace
}  // namespace orvix::host
