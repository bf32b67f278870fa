// Which exports a loaded module's PE export table lists, and whether under a
// name. The dark-mode functions of uxtheme are exports without names on
// Windows; where the same ordinals carry names they are other functions, with
// other signatures, and calling them as ours would crash.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace orvix::host {

enum class ExportKind { kMissing, kNamed, kUnnamed };

// SizeOfImage from the headers at the start of a loaded module; unset when
// they are not a PE image's.
std::optional<uint32_t> pe_image_size(std::span<const uint8_t> headers);

// `image` is a module as the loader mapped it (offsets are RVAs), from its
// base address for SizeOfImage bytes. Anything malformed or out of range
// counts as missing.
ExportKind export_kind(std::span<const uint8_t> image, uint16_t ordinal);

}  // namespace orvix::host
