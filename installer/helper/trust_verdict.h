// What the setup helper does with the signature check of a downloaded
// bootstrapper. It runs the file only when the system vouches for its
// signature and the signer is the one this build expects; every other answer,
// including a system that cannot check signatures at all and answers this code
// does not know, refuses it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "installer/helper/helper_texts.h"

namespace orvix::installer {

enum class TrustDecision {
  Run,
  Refuse,       // the signature is bad, or its chain, or its signer
  CannotCheck,  // this system has no way to check it: nothing runs either
};

// `result` is WinVerifyTrust's return value, unset when the function could not
// be reached (no wintrust library or no such export).
TrustDecision decide_trust(std::optional<int32_t> result);

// The name of the result for the log ("no signature", ...), in the
// installer's language, with its code.
std::string trust_result_text(Language language, std::optional<int32_t> result);

// Who signed the file, as its verified chain says.
struct SignerFacts {
  std::string common_name;      // the leaf certificate's subject CN
  std::string organization;     // the leaf certificate's subject O
  std::string root_sha256;      // the chain's root certificate, SHA-256, upper-case hex
  bool microsoft_root = false;  // the system's Microsoft root policy accepts the chain
};

// The signer a build accepts: the subject of the leaf, and the root its chain
// must end in: Microsoft's roots as the system knows them, or for the test
// build exactly one root, by its SHA-256.
struct SignerPin {
  std::string_view common_name;
  std::string_view organization;
  std::optional<std::string_view> root_sha256;  // unset: a Microsoft root
};

// The shipped setup's signer: Microsoft Corporation under a Microsoft root.
inline constexpr SignerPin kMicrosoftSigner{"Microsoft Corporation", "Microsoft Corporation",
                                            std::nullopt};

enum class SignerVerdict { Accepted, OtherPublisher, OtherRoot };

SignerVerdict check_signer(const SignerFacts& facts, const SignerPin& pin);

// Why a signer was refused, for the log and the user.
std::string signer_verdict_text(Language language, SignerVerdict verdict, const SignerFacts& facts,
                                const SignerPin& pin);

}  // namespace orvix::installer
