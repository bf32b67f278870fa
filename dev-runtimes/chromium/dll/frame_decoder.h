// Screencast frames (JPEG) decoded to top-down 32-bit BGRA for the window.
//
// Measured under Wine at 1280 x 860: the system's imaging decoder takes 57 to
// 105 ms a frame, nearly all of it in allocating its buffers afresh each time;
// the same decode into memory kept between frames takes about 5 ms. So frames
// are decoded with stb_image into an arena that is reused.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace orvix::chromium::dll {

class FrameDecoder {
 public:
  // False when the bytes are not an image the decoder reads; the previous
  // frame is kept then.
  bool decode(std::string_view encoded);
  int width() const { return width_; }
  int height() const { return height_; }
  const uint8_t* pixels() const { return pixels_.data(); }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
};

}  // namespace orvix::chromium::dll
