// The engine's GPU path, set from what the system offers for drawing.
#pragma once

#include <webkit2/webkit2.h>

#include "host/engine/acceleration_policy.h"

namespace orvix::host::gtk {

// Reads the render nodes in /dev/dri and Mesa's software switch.
GraphicsSystem read_graphics_system();

// The engine's default where a GPU draws; its software path where none does.
void apply_acceleration_policy(WebKitSettings* settings, const GraphicsSystem& system);

}  // namespace orvix::host::gtk
