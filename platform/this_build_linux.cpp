// Chosen by platform/CMakeLists.txt for a Linux target.
#include "platform/form.h"

namespace orvix::platform {

const PlatformForm& this_build_form() { return linux_form(); }

}  // namespace orvix::platform
