// Brotli (RFC 7932) decompression of stored assets.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace orvix::assets {

// The whole decompressed stream; an error for corrupt, truncated or trailing
// data.
Result<std::string> brotli_decompress(std::string_view compressed);

}  // namespace orvix::assets
