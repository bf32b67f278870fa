#include "installer/helper/trust_verdict.h"

#include <cstdio>

namespace orvix::installer {
namespace {

// The answers that mean "this system cannot check Authenticode signatures"
// rather than "this file is not trustworthy".
constexpr uint32_t kProviderUnknown = 0x800B0001;  // TRUST_E_PROVIDER_UNKNOWN
constexpr uint32_t kActionUnknown = 0x800B0002;    // TRUST_E_ACTION_UNKNOWN

struct Known {
  uint32_t code;
  const char* text;
};
constexpr Known kKnown[] = {
    {0x00000000, "signature verified"},
    {kProviderUnknown, "no trust provider for signatures"},
    {kActionUnknown, "signature checks not supported"},
    {0x800B0003, "file form not recognised"},
    {0x800B0004, "signer not trusted"},
    {0x800B0100, "no signature"},
    {0x800B0101, "certificate expired"},
    {0x800B0109, "root certificate not trusted"},
    {0x800B010A, "certificate chain incomplete"},
    {0x800B010C, "certificate revoked"},
    {0x800B0111, "signer explicitly distrusted"},
    {0x80096004, "certificate signature invalid"},
    {0x80096010, "file changed after signing"},
    {0x80092026, "blocked by security settings"},
};

}  // namespace

TrustDecision decide_trust(std::optional<int32_t> result) {
  if (!result) return TrustDecision::NoCheckPossible;
  const auto code = static_cast<uint32_t>(*result);
  if (code == 0) return TrustDecision::Run;
  if (code == kProviderUnknown || code == kActionUnknown) return TrustDecision::NoCheckPossible;
  return TrustDecision::Refuse;
}

std::string trust_result_text(std::optional<int32_t> result) {
  if (!result) return "signature check unavailable";
  const auto code = static_cast<uint32_t>(*result);
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(code));
  for (const auto& known : kKnown) {
    if (known.code == code) return std::string(known.text) + " (" + hex + ")";
  }
  return std::string("signature check failed (") + hex + ")";
}

}  // namespace orvix::installer
