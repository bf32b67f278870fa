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
