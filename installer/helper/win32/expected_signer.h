// The signer this build of the helper accepts for the downloaded bootstrapper:
// Microsoft in the shipped helper (expected_signer_microsoft.cpp); the tests'
// own certificate only in the test build the installer tests make
// (installer/tests), which no shipped setup contains.
#pragma once

#include "installer/helper/trust_verdict.h"

namespace orvix::installer::win32 {

const SignerPin& expected_signer();

}  // namespace orvix::installer::win32
