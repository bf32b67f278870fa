#include "installer/helper/trust_verdict.h"

#include <gtest/gtest.h>

namespace orvix::installer {
namespace {

TEST(TrustVerdict, RunsOnlyWhatTheSystemVouchesFor) {
  const struct {
    std::optional<int32_t> result;
    TrustDecision decision;
    const char* text;
  } cases[] = {
      {0, TrustDecision::Run, "signature verified"},
      {std::nullopt, TrustDecision::NoCheckPossible, "unavailable"},
      {static_cast<int32_t>(0x800B0001), TrustDecision::NoCheckPossible, "no trust provider"},
      {static_cast<int32_t>(0x800B0002), TrustDecision::NoCheckPossible, "not supported"},
      {static_cast<int32_t>(0x800B0100), TrustDecision::Refuse, "no signature"},
      {static_cast<int32_t>(0x80096010), TrustDecision::Refuse, "changed after signing"},
      {static_cast<int32_t>(0x800B0109), TrustDecision::Refuse, "root certificate not trusted"},
      {static_cast<int32_t>(0x800B0101), TrustDecision::Refuse, "expired"},
      {static_cast<int32_t>(0x800B010C), TrustDecision::Refuse, "revoked"},
      {static_cast<int32_t>(0x800B0111), TrustDecision::Refuse, "distrusted"},
      {static_cast<int32_t>(0x800B0003), TrustDecision::Refuse, "form not recognised"},
      // Unknown answers refuse: a new failure code must not run the file.
      {static_cast<int32_t>(0x80004005), TrustDecision::Refuse, "0x80004005"},
      {1, TrustDecision::Refuse, "0x00000001"},
  };
  for (const auto& c : cases) {
    const std::string text = trust_result_text(c.result);
    EXPECT_EQ(decide_trust(c.result), c.decision) << text;
    EXPECT_NE(text.find(c.text), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace orvix::installer
