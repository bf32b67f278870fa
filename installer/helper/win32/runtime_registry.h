// Reads what installers read to tell whether the web engine runtime is
// installed: the stable runtime's "pv" in the three places it is registered.
#pragma once

#include <vector>

#include "installer/helper/runtime_presence.h"

namespace orvix::installer::win32 {

std::vector<PvReading> read_runtime_pv();

}  // namespace orvix::installer::win32
