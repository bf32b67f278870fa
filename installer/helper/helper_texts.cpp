#include "installer/helper/helper_texts.h"

#include <cstdio>

#include "host/engine/missing_runtime.h"
#include "manifest/identity.h"

namespace orvix::installer {
namespace {

bool zh(Language language) { return language == Language::SimplifiedChinese; }

std::string megabytes(uint64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / (1024.0 * 1024.0));
  return text;
}

std::string_view failure_reason(Language language, RuntimeFailure failure) {
  switch (failure) {
    case RuntimeFailure::AddressRefused:
      return zh(language) ? "下载地址不安全，已拒绝。"
                          : "The download address was refused as unsafe.";
    case RuntimeFailure::DownloadFailed:
      return zh(language) ? "下载失败。" : "The download failed.";
    case RuntimeFailure::SignatureRefused:
      return zh(language) ? "下载的安装程序签名无效，未运行。"
                          : "The downloaded installer's signature is not valid; it was not run.";
    case RuntimeFailure::SignatureUncheckable:
      return zh(language) ? "此系统无法检查下载的安装程序的签名，因此未运行它。请从下面的 "
                            "Microsoft 页面安装运行时。"
                          : "This system cannot check the downloaded installer's signature, so it "
                            "was not run. Install the runtime from Microsoft's page below.";
    case RuntimeFailure::BootstrapperFailed:
      return zh(language) ? "运行时安装程序报告失败。"
                          : "The runtime installer reported a failure.";
    case RuntimeFailure::StillMissing:
      return zh(language) ? "安装后仍未找到运行时。"
                          : "The runtime is still not found after its installer ran.";
  }
  return "";
}

}  // namespace

std::string_view download_step_text(Language language, DownloadStep step) {
  const bool z = zh(language);
  switch (step) {
    case DownloadStep::OpenSession:
      return z ? "打开 WinHTTP 会话" : "open WinHTTP session";
    case DownloadStep::Connect:
      return z ? "连接" : "connect";
    case DownloadStep::OpenRequest:
      return z ? "创建请求" : "open request";
    case DownloadStep::SendRequest:
      return z ? "发送请求" : "send request";
    case DownloadStep::ReceiveResponse:
      return z ? "接收响应" : "receive response";
    case DownloadStep::ReadStatus:
      return z ? "读取状态" : "read status";
    case DownloadStep::ReadData:
      return z ? "读取数据" : "read data";
    case DownloadStep::WriteDownloadFile:
      return z ? "写入文件" : "write file";
    case DownloadStep::CreateDownloadFile:
      return z ? "创建文件" : "create file";
    case DownloadStep::OpenDownloadFile:
      return z ? "打开文件" : "open file";
    case DownloadStep::StartInstaller:
      return z ? "启动安装程序" : "start";
  }
  return {};
}

std::string truncated_download_text(Language language, uint64_t received, uint64_t total) {
  return zh(language) ? "下载在 " + std::to_string(total) + " 字节中的第 " +
                            std::to_string(received) + " 字节处中断"
                      : "download ended after " + std::to_string(received) + " of " +
                            std::to_string(total) + " bytes";
}

std::string too_many_redirects_text(Language language, int redirects) {
  return zh(language) ? "重定向超过 " + std::to_string(redirects) + " 次"
                      : "more than " + std::to_string(redirects) + " redirects";
}

std::string installer_outcome_text(Language language, std::optional<uint32_t> exit_code) {
  const std::string minutes = std::to_string(kInstallerWaitMinutes);
  if (!exit_code) {
    return zh(language) ? "安装程序在 " + minutes + " 分钟内没有完成"
                        : "did not finish in " + minutes + " minutes";
  }
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(*exit_code));
  return (zh(language) ? "安装程序的退出代码 " : "exit code ") + std::string(code);
}

std::optional<std::string> winhttp_error_name(Language language, uint32_t code) {
  struct Name {
    uint32_t code;
    const char* english;
    const char* chinese;
  };
  static constexpr Name kNames[] = {
      {12002, "the operation timed out", "操作超时"},
      {12005, "the address is not valid", "地址无效"},
      {12007, "the server name could not be resolved", "无法解析服务器名称"},
      {12029, "cannot connect to the server", "无法连接到服务器"},
      {12030, "the connection was ended", "连接已中断"},
      {12152, "the server's answer is not valid", "服务器响应无效"},
      {12175, "the secure connection failed", "安全连接失败"},
      {12180, "the proxy could not be found", "找不到代理服务器"},
  };
  for (const auto& name : kNames) {
    if (name.code == code) return zh(language) ? name.chinese : name.english;
  }
  return std::nullopt;
}

std::string_view runtime_download_page(Language language) {
  return zh(language) ? "https://developer.microsoft.com/zh-cn/microsoft-edge/webview2/"
                      : host::kRuntimeDownloadUrl;
}

std::string installing_runtime_line(Language language) {
  return zh(language) ? "正在安装 WebView2 运行时…" : "Installing the WebView2 runtime…";
}

Language language_from_langid(uint32_t langid) {
  return (langid & 0x3FF) == 0x04 ? Language::SimplifiedChinese : Language::English;
}

std::string download_progress_line(Language language, uint64_t received,
                                   std::optional<uint64_t> total) {
  if (!total || *total == 0) {
    return (zh(language) ? "正在下载 WebView2 运行时安装程序：已下载 " + megabytes(received) + " MB"
                         : "Downloading the WebView2 runtime installer: " + megabytes(received) +
                               " MB received");
  }
  const uint64_t percent = received >= *total ? 100 : received * 100 / *total;
  const std::string of = megabytes(received) + (zh(language) ? " / " : " of ") + megabytes(*total);
  return zh(language)
             ? "正在下载 WebView2 运行时安装程序：" + std::to_string(percent) + "%（" + of + " MB）"
             : "Downloading the WebView2 runtime installer: " + std::to_string(percent) + "% (" +
                   of + " MB)";
}

std::string runtime_failure_title(Language language) {
  return zh(language) ? "WebView2 运行时" : "WebView2 runtime";
}

std::string runtime_failure_message(Language language, RuntimeFailure failure,
                                    std::string_view detail, std::string_view download_page) {
  const std::string reason(failure_reason(language, failure));
  const std::string product(manifest::identity::kProductName);
  const std::string detail_line = detail.empty() ? "" : "(" + std::string(detail) + ")\n";
  if (zh(language)) {
    return "无法安装 WebView2 运行时，没有它 " + product + " 无法启动。\n" + reason + "\n" +
           detail_line + "\n您可以稍后从以下页面下载并安装：\n" + std::string(download_page) +
           "\n\n是否不安装运行时继续安装？";
  }
  return "The WebView2 runtime could not be installed; " + product + " cannot start without it.\n" +
         reason + "\n" + detail_line + "\nYou can download and install it later from:\n" +
         std::string(download_page) + "\n\nContinue the setup without the runtime?";
}

std::string client_running_message(Language language) {
  const std::string name(manifest::identity::kProductName);
  return zh(language) ? name + " 仍在运行。请关闭它，然后单击“重试”。"
                      : name + " is still running. Close it, then click Retry.";
}

}  // namespace orvix::installer
