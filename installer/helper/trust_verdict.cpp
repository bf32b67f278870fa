#include "installer/helper/trust_verdict.h"

#include <cstdio>

#include "base/text.h"

namespace orvix::installer {
namespace {

// The answers that mean "this system cannot check Authenticode signatures"
// rather than "this file is not trustworthy". Neither lets a file run.
constexpr uint32_t kProviderUnknown = 0x800B0001;  // TRUST_E_PROVIDER_UNKNOWN
constexpr uint32_t kActionUnknown = 0x800B0002;    // TRUST_E_ACTION_UNKNOWN

struct Known {
  uint32_t code;
  const char* english;
  const char* chinese;
};
constexpr Known kKnown[] = {
    {0x00000000, "signature verified", "签名已验证"},
    {kProviderUnknown, "no trust provider for signatures", "系统没有签名信任提供程序"},
    {kActionUnknown, "signature checks not supported", "系统不支持签名检查"},
    {0x800B0003, "file form not recognised", "无法识别的文件格式"},
    {0x800B0004, "signer not trusted", "签名者不受信任"},
    {0x800B0100, "no signature", "没有签名"},
    {0x800B0101, "certificate expired", "证书已过期"},
    {0x800B0109, "root certificate not trusted", "根证书不受信任"},
    {0x800B010A, "certificate chain incomplete", "证书链不完整"},
    {0x800B010C, "certificate revoked", "证书已被吊销"},
    {0x800B010E, "revocation could not be checked", "无法检查证书吊销状态"},
    {0x800B0111, "signer explicitly distrusted", "签名者被明确设为不信任"},
    {0x80096004, "certificate signature invalid", "证书签名无效"},
    {0x80096010, "file changed after signing", "文件在签名后被修改"},
    {0x80092026, "blocked by security settings", "被安全设置阻止"},
};

bool zh(Language language) { return language == Language::SimplifiedChinese; }

}  // namespace

TrustDecision decide_trust(std::optional<int32_t> result) {
  if (!result) return TrustDecision::CannotCheck;
  const auto code = static_cast<uint32_t>(*result);
  if (code == 0) return TrustDecision::Run;
  if (code == kProviderUnknown || code == kActionUnknown) return TrustDecision::CannotCheck;
  return TrustDecision::Refuse;
}

std::string trust_result_text(Language language, std::optional<int32_t> result) {
  if (!result) return zh(language) ? "无法进行签名检查" : "signature check unavailable";
  const auto code = static_cast<uint32_t>(*result);
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(code));
  for (const auto& known : kKnown) {
    if (known.code == code) {
      return std::string(zh(language) ? known.chinese : known.english) + " (" + hex + ")";
    }
  }
  return std::string(zh(language) ? "签名检查失败 (" : "signature check failed (") + hex + ")";
}

SignerVerdict check_signer(const SignerFacts& facts, const SignerPin& pin) {
  // Names compare exactly: a certificate authority vouched for these bytes.
  if (facts.common_name != pin.common_name || facts.organization != pin.organization) {
    return SignerVerdict::OtherPublisher;
  }
  const bool root_ok =
      pin.root_sha256 ? iequals_ascii(facts.root_sha256, *pin.root_sha256) : facts.microsoft_root;
  return root_ok ? SignerVerdict::Accepted : SignerVerdict::OtherRoot;
}

std::string signer_verdict_text(Language language, SignerVerdict verdict, const SignerFacts& facts,
                                const SignerPin& pin) {
  const std::string expected(pin.organization);
  switch (verdict) {
    case SignerVerdict::Accepted:
      return zh(language) ? "签名者：" + expected : "signed by " + expected;
    case SignerVerdict::OtherPublisher:
      return zh(language) ? "签名者是“" + facts.organization + " / " + facts.common_name +
                                "”，而不是“" + expected + "”"
                          : "signed by \"" + facts.organization + " / " + facts.common_name +
                                "\", not \"" + expected + "\"";
    case SignerVerdict::OtherRoot:
      return zh(language) ? "证书链的根证书不是" + expected + "的根证书"
                          : "the certificate chain does not end in a root of " + expected;
  }
  return {};
}

}  // namespace orvix::installer
