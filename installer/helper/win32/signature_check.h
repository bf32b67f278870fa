// Asks the system (WinVerifyTrust) whether a file's Authenticode signature is
// valid, chains to a trusted root and is not revoked anywhere in its chain,
// and reads who signed it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

#include "installer/helper/trust_verdict.h"

namespace orvix::installer::win32 {

struct SignatureCheck {
  // WinVerifyTrust's answer, unset when this system has none to ask.
  std::optional<int32_t> result;
  // The signer, when the answer is that the signature is good.
  std::optional<SignerFacts> signer;
};

// The check of the open file `file` (named `path`).
SignatureCheck verify_signature(const wchar_t* path, HANDLE file);

}  // namespace orvix::installer::win32
