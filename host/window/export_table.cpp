#include "host/window/export_table.h"

namespace orvix::host {
namespace {

constexpr uint32_t kPeSignature = 0x00004550;  // "PE\0\0"
constexpr uint16_t kPe32Magic = 0x10b;
constexpr uint16_t kPe32PlusMagic = 0x20b;
constexpr size_t kCoffHeaderSize = 20;

std::optional<uint32_t> read_u32(std::span<const uint8_t> bytes, uint64_t at) {
  if (at + 4 > bytes.size()) return std::nullopt;
  return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
         uint32_t{bytes[at + 3]} << 24;
}

std::optional<uint16_t> read_u16(std::span<const uint8_t> bytes, uint64_t at) {
  if (at + 2 > bytes.size()) return std::nullopt;
  return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// Offset of the optional header and its magic.
struct OptionalHeader {
  uint64_t at = 0;
  uint16_t magic = 0;
};

std::optional<OptionalHeader> optional_header(std::span<const uint8_t> image) {
  if (image.size() < 2 || image[0] != 'M' || image[1] != 'Z') return std::nullopt;
  const auto pe = read_u32(image, 0x3C);
  if (!pe || read_u32(image, *pe) != kPeSignature) return std::nullopt;
  const uint64_t at = uint64_t{*pe} + 4 + kCoffHeaderSize;
  const auto magic = read_u16(image, at);
  if (!magic || (*magic != kPe32Magic && *magic != kPe32PlusMagic)) return std::nullopt;
  return OptionalHeader{at, *magic};
}

}  // namespace

std::optional<uint32_t> pe_image_size(std::span<const uint8_t> headers) {
  const auto header = optional_header(headers);
  if (!header) return std::nullopt;
  return read_u32(headers, header->at + 56);  // the same place in both formats
}

ExportKind export_kind(std::span<const uint8_t> image, uint16_t ordinal) {
  const auto header = optional_header(image);
  if (!header) return ExportKind::kMissing;
  // The data directories follow the fixed fields; the export table is first.
  const uint64_t directories = header->at + (header->magic == kPe32PlusMagic ? 112 : 96);
  const auto count = read_u32(image, directories - 4);  // NumberOfRvaAndSizes
  const auto table = read_u32(image, directories);
  if (!count || *count < 1 || !table || *table == 0) return ExportKind::kMissing;

  const auto base = read_u32(image, uint64_t{*table} + 16);
  const auto functions = read_u32(image, uint64_t{*table} + 20);
  const auto names = read_u32(image, uint64_t{*table} + 24);
  const auto function_rvas = read_u32(image, uint64_t{*table} + 28);
  const auto name_ordinals = read_u32(image, uint64_t{*table} + 36);
  if (!base || !functions || !names || !function_rvas || !name_ordinals) {
    return ExportKind::kMissing;
  }
  if (ordinal < *base || ordinal - *base >= *functions) return ExportKind::kMissing;
  const uint32_t index = ordinal - *base;
  const auto address = read_u32(image, uint64_t{*function_rvas} + 4ull * index);
  if (!address || *address == 0) return ExportKind::kMissing;
  // Each name's entry in the name-ordinal table is the index of its function.
  for (uint32_t i = 0; i < *names; ++i) {
    const auto named = read_u16(image, uint64_t{*name_ordinals} + 2ull * i);
    if (!named) return ExportKind::kMissing;
    if (*named == index) return ExportKind::kNamed;
  }
  return ExportKind::kUnnamed;
}

}  // namespace orvix::host
