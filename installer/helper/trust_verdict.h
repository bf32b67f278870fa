// What the setup helper does with the signature check of a downloaded
// bootstrapper. It runs the file only when the system vouches for it, or when
// the system has no way to check signatures at all; every other answer,
// including ones this code does not know, refuses it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace orvix::installer {

enum class TrustDecision { Run, Refuse, NoCheckPossible };

// `result` is WinVerifyTrust's return value, unset when the function could not
// be reached (no wintrust library or no such export).
TrustDecision decide_trust(std::optional<int32_t> result);

// A short English name of the result for the log ("no signature", ...).
std::string trust_result_text(std::optional<int32_t> result);

}  // namespace orvix::installer
