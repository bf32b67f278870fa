#include "dev-runtimes/chromium/dll/frame_decoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace orvix::chromium::dll {
namespace {

// A bump allocator reset before every decode: the decoder's working buffers
// land in the same pages frame after frame. Used on the UI thread only.
class Arena {
 public:
  void reset() {
    top_ = 0;
    wanted_ = 0;
  }
  void* allocate(size_t size) {
    const size_t need = align(size) + kHeader;
    wanted_ += need;
    if (top_ + need > block_.size()) {
      // Too small for this frame: the heap serves, and the arena grows to
      // what the whole frame needed once the frame is done.
      auto* block = static_cast<uint8_t*>(std::malloc(need));
      if (!block) return nullptr;
      std::memcpy(block, &kHeap, sizeof(kHeap));
      std::memcpy(block + sizeof(kHeap), &size, sizeof(size));
      return block + kHeader;
    }
    uint8_t* block = block_.data() + top_;
    std::memcpy(block, &kArena, sizeof(kArena));
    std::memcpy(block + sizeof(kArena), &size, sizeof(size));
    top_ += need;
    return block + kHeader;
  }
  void release(void* p) {
    if (!p) return;
    uint8_t* block = static_cast<uint8_t*>(p) - kHeader;
    size_t kind;
    std::memcpy(&kind, block, sizeof(kind));
    if (kind == kHeap) std::free(block);
  }
  void* reallocate(void* p, size_t size) {
    void* fresh = allocate(size);
    if (p && fresh) {
      size_t old;
      std::memcpy(&old, static_cast<uint8_t*>(p) - kHeader + sizeof(size_t), sizeof(old));
      std::memcpy(fresh, p, std::min(old, size));
      release(p);
    }
    return fresh;
  }
  // Between frames: a larger arena if the last frame outgrew this one.
  void settle() {
    if (wanted_ > block_.size()) block_.resize(wanted_ + wanted_ / 4);
  }

 private:
  static constexpr size_t kHeader = 16;
  static constexpr size_t kArena = 1;
  static constexpr size_t kHeap = 2;
  static size_t align(size_t size) { return (size + 15) & ~size_t(15); }

  std::vector<uint8_t> block_;
  size_t top_ = 0;
  size_t wanted_ = 0;
};

Arena& arena() {
  static Arena a;
  return a;
}

void* arena_malloc(size_t size) { return arena().allocate(size); }
void arena_free(void* p) { arena().release(p); }
void* arena_realloc(void* p, size_t size) { return arena().reallocate(p, size); }

}  // namespace
}  // namespace orvix::chromium::dll

#define STBI_MALLOC(size) orvix::chromium::dll::arena_malloc(size)
#define STBI_FREE(p) orvix::chromium::dll::arena_free(p)
#define STBI_REALLOC(p, size) orvix::chromium::dll::arena_realloc(p, size)
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace orvix::chromium::dll {

bool FrameDecoder::decode(std::string_view encoded) {
  arena().reset();
  int width = 0, height = 0, channels = 0;
  stbi_uc* rgba =
      stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(encoded.data()),
                            static_cast<int>(encoded.size()), &width, &height, &channels, 4);
  if (!rgba) {
    arena().settle();
    return false;
  }
  const size_t size = static_cast<size_t>(width) * height * 4;
  pixels_.resize(size);
  // The window's bitmaps are blue, green, red, alpha.
  for (size_t i = 0; i < size; i += 4) {
    pixels_[i] = rgba[i + 2];
    pixels_[i + 1] = rgba[i + 1];
    pixels_[i + 2] = rgba[i];
    pixels_[i + 3] = 255;
  }
  stbi_image_free(rgba);
  arena().settle();
  width_ = width;
  height_ = height;
  return true;
}

}  // namespace orvix::chromium::dll
