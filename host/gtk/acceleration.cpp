#include "host/gtk/acceleration.h"

#include <cstdlib>
#include <string_view>

#include "host/gtk/gobject_ptr.h"

namespace orvix::host::gtk {
namespace {

bool has_render_node() {
  const GLibPtr<GDir, g_dir_close> dri(g_dir_open("/dev/dri", 0, nullptr));
  if (!dri) return false;
  while (const char* name = g_dir_read_name(dri.get())) {
    if (std::string_view(name).starts_with("renderD")) return true;
  }
  return false;
}

}  // namespace

GraphicsSystem read_graphics_system() {
  GraphicsSystem system;
  system.has_render_node = has_render_node();
  if (const char* value = std::getenv("LIBGL_ALWAYS_SOFTWARE")) system.always_software = value;
  return system;
}

void apply_acceleration_policy(WebKitSettings* settings, const GraphicsSystem& system) {
  if (acceleration_policy(system) == AccelerationPolicy::never) {
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
}

}  // namespace orvix::host::gtk
