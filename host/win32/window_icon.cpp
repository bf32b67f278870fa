#include "host/win32/window_icon.h"

#include "base/system_error.h"
#include "host/window/icon_pixels.h"

namespace orvix::host::win32 {

Result<UniqueIcon> create_window_icon(const IconImage& image) {
  auto bitmaps = icon_bitmaps_from_rgba(image.rgba, image.width, image.height);
  if (!bitmaps) return Error{bitmaps.error()};
  // 32 bits a pixel carry their own alpha; the mask only matters where alpha
  // is ignored.
  HICON icon = CreateIcon(nullptr, static_cast<int>(image.width), static_cast<int>(image.height), 1,
                          32, bitmaps->mask.data(), bitmaps->bgra.data());
  if (!icon) return Error{"CreateIcon failed: " + system_error_text(GetLastError())};
  return UniqueIcon(icon);
}

}  // namespace orvix::host::win32
