#include "assets/brotli.h"

#include <brotli/decode.h>

#include <cstdint>
#include <memory>

namespace orvix::assets {
namespace {

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};
using Decoder = std::unique_ptr<BrotliDecoderState, DecoderDeleter>;

// Text assets usually shrink to a third or less; starting there avoids most
// regrowth without over-allocating for large ones.
size_t initial_capacity(size_t compressed_size) { return compressed_size * 4 + 64; }

}  // namespace

Result<std::string> brotli_decompress(std::string_view compressed) {
  Decoder decoder(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) return Error{"brotli: out of memory"};

  std::string out(initial_capacity(compressed.size()), '\0');
  size_t written = 0;
  size_t available_in = compressed.size();
  auto next_in = reinterpret_cast<const uint8_t*>(compressed.data());
  for (;;) {
    size_t available_out = out.size() - written;
    auto next_out = reinterpret_cast<uint8_t*>(out.data() + written);
    const BrotliDecoderResult result = BrotliDecoderDecompressStream(
        decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    written = out.size() - available_out;
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        if (available_in != 0) return Error{"brotli: data after the end of the stream"};
        out.resize(written);
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        out.resize(out.size() * 2);
        break;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
        return Error{"brotli: truncated stream"};
      case BROTLI_DECODER_RESULT_ERROR:
      default:
        return Error{std::string("brotli: ") +
                     BrotliDecoderErrorString(BrotliDecoderGetErrorCode(decoder.get()))};
    }
  }
}

}  // namespace orvix::assets
