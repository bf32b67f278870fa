// The window's small icon from the RGBA image of the application context.
#pragma once

#include "base/result.h"
#include "host/win32/handles.h"
#include "host/window/window_params.h"

namespace orvix::host::win32 {

Result<UniqueIcon> create_window_icon(const IconImage& image);

}  // namespace orvix::host::win32
