#include "installer/helper/helper_texts.h"

#include <gtest/gtest.h>

#include "host/engine/missing_runtime.h"
#include "manifest/identity.h"

namespace orvix::installer {
namespace {

TEST(HelperTexts, LanguageFollowsTheInstallersChoice) {
  EXPECT_EQ(language_from_langid(2052), Language::SimplifiedChinese);  // zh-CN
  EXPECT_EQ(language_from_langid(4100), Language::SimplifiedChinese);  // zh-SG
  EXPECT_EQ(language_from_langid(1028), Language::SimplifiedChinese);  // zh-TW: the Chinese pages
  EXPECT_EQ(language_from_langid(1033), Language::English);
  EXPECT_EQ(language_from_langid(1031), Language::English);  // German: the English pages
  EXPECT_EQ(language_from_langid(0), Language::English);
}

TEST(HelperTexts, ProgressLines) {
  const struct {
    Language language;
    uint64_t received;
    std::optional<uint64_t> total;
    const char* line;
  } cases[] = {
      {Language::English, 0, 2 * 1048576, "installer: 0% (0.0 of 2.0 MB)"},
      {Language::English, 1048576, 2 * 1048576, "installer: 50% (1.0 of 2.0 MB)"},
      {Language::English, 3 * 1048576, 2 * 1048576, "installer: 100% (3.0 of 2.0 MB)"},
      {Language::English, 1572864, std::nullopt, "installer: 1.5 MB received"},
      {Language::English, 1572864, 0, "installer: 1.5 MB received"},
      {Language::SimplifiedChinese, 1048576, 4 * 1048576, "安装程序：25%（1.0 / 4.0 MB）"},
      {Language::SimplifiedChinese, 1048576, std::nullopt, "已下载 1.0 MB"},
  };
  for (const auto& c : cases) {
    const std::string line = download_progress_line(c.language, c.received, c.total);
    EXPECT_NE(line.find(c.line), std::string::npos) << line;
  }
}

TEST(HelperTexts, FailureMessageNamesTheReasonThePageAndTheChoice) {
  for (const auto language : {Language::English, Language::SimplifiedChinese}) {
    for (const auto failure :
         {RuntimeFailure::AddressRefused, RuntimeFailure::DownloadFailed,
          RuntimeFailure::SignatureRefused, RuntimeFailure::SignatureUncheckable,
          RuntimeFailure::BootstrapperFailed, RuntimeFailure::StillMissing}) {
      const std::string_view page = runtime_download_page(language);
      const std::string text = runtime_failure_message(language, failure, "HTTP 404", page);
      EXPECT_NE(text.find(page), std::string::npos) << text;
      EXPECT_NE(text.find("(HTTP 404)"), std::string::npos) << text;
      EXPECT_NE(text.find(manifest::identity::kProductName), std::string::npos) << text;
      EXPECT_NE(text.find(language == Language::English ? "Continue the setup" : "是否"),
                std::string::npos)
          << text;
    }
  }
  // Each reason reads differently.
  EXPECT_NE(runtime_failure_message(Language::English, RuntimeFailure::DownloadFailed, "", ""),
            runtime_failure_message(Language::English, RuntimeFailure::SignatureRefused, "", ""));
}

// Microsoft's page in the user's language: the client's own dialog keeps
// the English one.
TEST(HelperTexts, DownloadPageFollowsTheLanguage) {
  EXPECT_EQ(runtime_download_page(Language::English), host::kRuntimeDownloadUrl);
  EXPECT_EQ(runtime_download_page(Language::SimplifiedChinese),
            "https://developer.microsoft.com/zh-cn/microsoft-edge/webview2/");
  // A system that cannot check signatures sends the user to that page.
  const std::string zh = runtime_failure_message(
      Language::SimplifiedChinese, RuntimeFailure::SignatureUncheckable, "无法进行签名检查",
      runtime_download_page(Language::SimplifiedChinese));
  EXPECT_NE(zh.find("无法检查"), std::string::npos) << zh;
  EXPECT_NE(zh.find("/zh-cn/"), std::string::npos) << zh;
}

// A download that fails is told in the installer's language, WinHTTP's own
// failures by name where the system has no text for them.
TEST(HelperTexts, DownloadFailures) {
  const auto zh = Language::SimplifiedChinese;
  EXPECT_EQ(download_step_text(zh, DownloadStep::SendRequest), "发送请求");
  EXPECT_EQ(download_step_text(Language::English, DownloadStep::SendRequest), "send request");
  EXPECT_EQ(winhttp_error_name(zh, 12029), "无法连接到服务器");
  EXPECT_EQ(winhttp_error_name(Language::English, 12029), "cannot connect to the server");
  EXPECT_EQ(winhttp_error_name(zh, 12028), std::nullopt);
  EXPECT_EQ(winhttp_error_name(zh, 5), std::nullopt);
  EXPECT_EQ(truncated_download_text(Language::English, 10, 20),
            "download ended after 10 of 20 bytes");
  EXPECT_NE(too_many_redirects_text(zh, 10).find("重定向"), std::string::npos);
  EXPECT_EQ(installer_outcome_text(Language::English, 0x80070005u), "exit code 0x80070005");
  EXPECT_EQ(installer_outcome_text(zh, std::nullopt), "安装程序在 30 分钟内没有完成");
}

TEST(HelperTexts, ClientRunningMessage) {
  EXPECT_EQ(client_running_message(Language::English),
            std::string(manifest::identity::kProductName) +
                " is still running. Close it, then click Retry.");
  EXPECT_NE(client_running_message(Language::SimplifiedChinese).find("重试"), std::string::npos);
}

}  // namespace
}  // namespace orvix::installer
