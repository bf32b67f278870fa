#include "installer/helper/win32/expected_signer.h"

namespace orvix::installer::win32 {

const SignerPin& expected_signer() { return kMicrosoftSigner; }

}  // namespace orvix::installer::win32
