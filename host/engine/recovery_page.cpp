/*
 * Builds the recovery page's HTML. It chooses a fixed title, message and button for the kind in
 * the shell's language, then fills these, the language tag and the caller's detail into the
 * {{name}} slots of the page template. Every value passes through html_escape on the way in, so
 * its characters show as text and the template's markup keeps its shape. certificate_detail joins
 * certificate problems into one detail text.
 */
#include "host/engine/recovery_page.h"

#include <utility>

namespace orvix::host {
namespace {

// The views point into string literals, so they stay valid after the function returns.
struct PageTexts {
  std::string_view title;
  std::string_view message;
  std::string_view button;
};

PageTexts english(RecoveryKind kind) {
  switch (kind) {
    case RecoveryKind::kPageCrashed:
      return {"This page stopped working",
              "Its process ended unexpectedly, and again after VelmoraAI reloaded it.", "Reload"};
    case RecoveryKind::kPageOutOfMemory:
      return {"This page stopped working",
              "It used more memory than the system allows and was stopped, again after "
              "VelmoraAI reloaded it.",
              "Reload"};
    case RecoveryKind::kUnreachable:
      return {"VelmoraAI can't reach the site",
              "Check your network connection. VelmoraAI keeps trying and opens the site as soon "
              "as it answers.",
              "Retry"};
    // kCertificate breaks out to the return below, which also covers any value outside the enum.
    case RecoveryKind::kCertificate:
      break;
  }
  return {"The connection to the site isn't secure",
          "The site's certificate could not be verified, so VelmoraAI did not connect and sent "
          "nothing.",
          "Retry"};
}

PageTexts chinese(RecoveryKind kind) {
  switch (kind) {
    case RecoveryKind::kPageCrashed:
      return {"页面已停止运行", "页面进程意外结束，VelmoraAI 重新加载后再次结束。", "重新加载"};
    case RecoveryKind::kPageOutOfMemory:
      return {"页面已停止运行",
              "页面占用的内存超出系统允许的范围，已被停止；VelmoraAI 重新加载后再次被停止。",
              "重新加载"};
    case RecoveryKind::kUnreachable:
      return {"VelmoraAI 无法连接到网站",
              "请检查网络连接。VelmoraAI 会继续尝试，网站恢复响应后将自动打开。", "重试"};
    case RecoveryKind::kCertificate:
      break;
  }
  return {"与网站的连接不安全", "无法验证网站的证书，VelmoraAI 未建立连接，也未发送任何数据。",
          "重试"};
}

// kOther and any value outside the enum fall through to the generic sentence.
std::string_view problem_text(CertificateProblem problem, UiLanguage language) {
  const bool zh = language == UiLanguage::SimplifiedChinese;
  switch (problem) {
    case CertificateProblem::kUnknownIssuer:
      return zh ? "证书不是由受信任的机构颁发的。"
                : "The certificate was not issued by a trusted authority.";
    case CertificateProblem::kWrongHost:
      return zh ? "证书不属于此网站。" : "The certificate does not belong to this site.";
    case CertificateProblem::kNotYetValid:
      return zh ? "证书尚未生效。" : "The certificate is not valid yet.";
    case CertificateProblem::kExpired:
      return zh ? "证书已过期。" : "The certificate has expired.";
    case CertificateProblem::kRevoked:
      return zh ? "证书已被吊销。" : "The certificate has been revoked.";
    case CertificateProblem::kInsecure:
      return zh ? "证书使用了不安全的算法。" : "The certificate uses insecure cryptography.";
    case CertificateProblem::kOther:
      break;
  }
  return zh ? "无法验证证书。" : "The certificate could not be verified.";
}

}  // namespace

std::string html_escape(std::string_view text) {
  std::string out;
  // The input's size is a lower bound; each escape makes the output longer.
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        // Escaping the apostrophe keeps a value intact inside a single-quoted attribute.
        out += "&#39;";
        break;
      // A NUL would end the text where the engine reads it as a C string.
      case '\0':
        out += "&#xFFFD;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string certificate_detail(const std::vector<CertificateProblem>& problems,
                               UiLanguage language) {
  // Chinese sentences end in a full-width full stop and are joined without a space; English
  // sentences get one space between them.
  const std::string_view gap = language == UiLanguage::SimplifiedChinese ? "" : " ";
  std::string detail;
  for (const auto problem : problems) {
    if (!detail.empty()) detail += gap;
    detail += problem_text(problem, language);
  }
  // With no problems the detail is the generic sentence, so it is never empty.
  return detail.empty() ? std::string(problem_text(CertificateProblem::kOther, language)) : detail;
}

std::string fill_template(
    std::string_view page,
    const std::vector<std::pair<std::string_view, std::string_view>>& values) {
  std::string out;
  size_t at = 0;
  while (at < page.size()) {
    const size_t open = page.find("{{", at);
    const size_t close = open == std::string_view::npos ? open : page.find("}}", open + 2);
    // Stops at the first "{{" that has no "}}" after it, or when no "{{" is left; the final append
    // copies that rest unchanged.
    if (close == std::string_view::npos) break;
    out.append(page.substr(at, open - at));
    const std::string_view name = page.substr(open + 2, close - open - 2);
    const std::string_view* value = nullptr;
    for (const auto& [slot, text] : values) {
      // The loop does not break, so when a name appears twice the last pair wins.
      if (slot == name) value = &text;
    }
    if (value) {
      out += html_escape(*value);
    } else {
      // An unknown slot is kept with its braces, so "{{x}}" stays in the page.
      out.append(page.substr(open, close + 2 - open));
    }
    // Scanning resumes after "}}" in the template, so braces inside an inserted value are never
    // read as slots.
    at = close + 2;
  }
  out.append(page.substr(std::min(at, page.size())));
  return out;
}

std::string recovery_page(RecoveryKind kind, UiLanguage language, std::string_view detail) {
  const bool zh = language == UiLanguage::SimplifiedChinese;
  const PageTexts texts = zh ? chinese(kind) : english(kind);
  // The detail is filled for every kind, and an empty detail fills its slot with nothing.
  return fill_template(recovery_page_template(), {{"lang", zh ? "zh-CN" : "en"},
                                                  {"title", texts.title},
                                                  {"message", texts.message},
                                                  {"detail", detail},
                                                  {"button", texts.button}});
}

}  // namespace orvix::host
