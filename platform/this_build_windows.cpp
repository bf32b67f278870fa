// Chosen by platform/CMakeLists.txt for a Windows target.
#include "platform/form.h"

namespace orvix::platform {

const PlatformForm& this_build_form() { return windows_form(); }

}  // namespace orvix::platform
