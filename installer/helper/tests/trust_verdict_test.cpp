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
      // No way to check is no reason to run.
      {std::nullopt, TrustDecision::CannotCheck, "unavailable"},
      {static_cast<int32_t>(0x800B0001), TrustDecision::CannotCheck, "no trust provider"},
      {static_cast<int32_t>(0x800B0002), TrustDecision::CannotCheck, "not supported"},
      {static_cast<int32_t>(0x800B0100), TrustDecision::Refuse, "no signature"},
      {static_cast<int32_t>(0x80096010), TrustDecision::Refuse, "changed after signing"},
      {static_cast<int32_t>(0x800B0109), TrustDecision::Refuse, "root certificate not trusted"},
      {static_cast<int32_t>(0x800B0101), TrustDecision::Refuse, "expired"},
      {static_cast<int32_t>(0x800B010C), TrustDecision::Refuse, "revoked"},
      {static_cast<int32_t>(0x800B010E), TrustDecision::Refuse, "revocation could not be checked"},
      {static_cast<int32_t>(0x800B0111), TrustDecision::Refuse, "distrusted"},
      {static_cast<int32_t>(0x800B0003), TrustDecision::Refuse, "form not recognised"},
      // Unknown answers refuse: a new failure code must not run the file.
      {static_cast<int32_t>(0x80004005), TrustDecision::Refuse, "0x80004005"},
      {1, TrustDecision::Refuse, "0x00000001"},
  };
  for (const auto& c : cases) {
    const std::string text = trust_result_text(Language::English, c.result);
    EXPECT_EQ(decide_trust(c.result), c.decision) << text;
    EXPECT_NE(text.find(c.text), std::string::npos) << text;
  }
  EXPECT_EQ(trust_result_text(Language::SimplifiedChinese, static_cast<int32_t>(0x800B010C)),
            "证书已被吊销 (0x800B010C)");
  EXPECT_EQ(trust_result_text(Language::SimplifiedChinese, std::nullopt), "无法进行签名检查");
}

TEST(TrustVerdict, OnlyThePinnedSignerUnderItsRoot) {
  const SignerFacts microsoft{"Microsoft Corporation", "Microsoft Corporation", "AB01", true};
  const SignerPin test_pin{"VelmoraAI Test Signing", "orvix", std::string_view("ab01")};
  const struct {
    const char* name;
    SignerFacts facts;
    SignerPin pin;
    SignerVerdict verdict;
  } cases[] = {
      {"Microsoft under a Microsoft root", microsoft, kMicrosoftSigner, SignerVerdict::Accepted},
      {"Microsoft's name under another root",
       {"Microsoft Corporation", "Microsoft Corporation", "AB01", false},
       kMicrosoftSigner,
       SignerVerdict::OtherRoot},
      {"another publisher under a Microsoft root",
       {"Contoso", "Contoso Ltd", "AB01", true},
       kMicrosoftSigner,
       SignerVerdict::OtherPublisher},
      {"the right name, the wrong organisation",
       {"Microsoft Corporation", "Microsoft Corp", "AB01", true},
       kMicrosoftSigner,
       SignerVerdict::OtherPublisher},
      {"names compare exactly",
       {"microsoft corporation", "Microsoft Corporation", "AB01", true},
       kMicrosoftSigner,
       SignerVerdict::OtherPublisher},
      {"no signer read", {}, kMicrosoftSigner, SignerVerdict::OtherPublisher},
      // The test build pins one root by its hash; Microsoft's roots do not
      // stand in for it, nor does its name.
      {"the test signer under the test root",
       {"VelmoraAI Test Signing", "orvix", "AB01", false},
       test_pin,
       SignerVerdict::Accepted},
      {"the test signer under another root",
       {"VelmoraAI Test Signing", "orvix", "AB02", true},
       test_pin,
       SignerVerdict::OtherRoot},
      {"Microsoft for the test build", microsoft, test_pin, SignerVerdict::OtherPublisher},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(check_signer(c.facts, c.pin), c.verdict) << c.name;
  }
  const SignerFacts contoso{"Contoso", "Contoso Ltd", "", false};
  EXPECT_EQ(signer_verdict_text(Language::English, SignerVerdict::OtherPublisher, contoso,
                                kMicrosoftSigner),
            "signed by \"Contoso Ltd / Contoso\", not \"Microsoft Corporation\"");
  EXPECT_NE(signer_verdict_text(Language::SimplifiedChinese, SignerVerdict::OtherRoot, contoso,
                                kMicrosoftSigner)
                .find("根证书"),
            std::string::npos);
}

}  // namespace
}  // namespace orvix::installer
