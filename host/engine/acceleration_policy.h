// Whether the web engine composites pages on the GPU. Without a GPU, Mesa
// draws with its software renderer, and the engine's GPU path then costs a
// start its shader compilation (over a second on an empty shader cache) and
// every frame a rasterisation on the processor through an emulated GPU: the
// engine's own software path draws the same pages sooner.
#pragma once

#include <optional>
#include <string>

namespace orvix::host {

// What the system offers for drawing, as the GTK adapter reads it.
struct GraphicsSystem {
  bool has_render_node = false;  // a GPU's render node, /dev/dri/renderD*
  // LIBGL_ALWAYS_SOFTWARE, Mesa's switch to its software renderer.
  std::optional<std::string> always_software;
};

enum class AccelerationPolicy {
  engine_default,  // the engine decides, as it does with a GPU
  never,           // the engine's software path
};

AccelerationPolicy acceleration_policy(const GraphicsSystem& system);

}  // namespace orvix::host
