// The native window's creation parameters from a window record of the manifest.
#pragma once

#include <cstdint>
#include <span>

#include "host/window/window_params.h"
#include "manifest/window_config.h"

namespace orvix::app {

host::WindowParams window_params_from(const manifest::WindowConfig& config,
                                      std::span<const uint8_t> icon_rgba, uint32_t icon_side);

}  // namespace orvix::app
