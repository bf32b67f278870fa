#include "host/window/export_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvix::host {
namespace {

void put32(std::vector<uint8_t>& image, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) image[at + i] = static_cast<uint8_t>(value >> (8 * i));
}
void put16(std::vector<uint8_t>& image, size_t at, uint16_t value) {
  image[at] = static_cast<uint8_t>(value);
  image[at + 1] = static_cast<uint8_t>(value >> 8);
}

constexpr size_t kOptionalHeader = 0x40 + 4 + 20;
constexpr uint32_t kExports = 0x200, kFunctions = 0x300, kNames = 0x700, kNameOrdinals = 0x800;

// A mapped module whose exports run from ordinal `base` for `functions`
// entries (function i at RVA 0x1000 + i, 0 for those in `empty`), with names
// for the function indices in `named`.
struct Fixture {
  bool pe32_plus = true;
  uint32_t base = 1;
  uint32_t functions = 140;
  std::vector<uint16_t> named;
  std::vector<uint32_t> empty;

  std::vector<uint8_t> image() const {
    std::vector<uint8_t> bytes(0x1000, 0);
    bytes[0] = 'M';
    bytes[1] = 'Z';
    put32(bytes, 0x3C, 0x40);
    put32(bytes, 0x40, 0x00004550);
    put16(bytes, kOptionalHeader, pe32_plus ? 0x20b : 0x10b);
    put32(bytes, kOptionalHeader + 56, static_cast<uint32_t>(bytes.size()));
    const size_t directories = kOptionalHeader + (pe32_plus ? 112 : 96);
    put32(bytes, directories - 4, 16);
    put32(bytes, directories, kExports);
    put32(bytes, kExports + 16, base);
    put32(bytes, kExports + 20, functions);
    put32(bytes, kExports + 24, static_cast<uint32_t>(named.size()));
    put32(bytes, kExports + 28, kFunctions);
    put32(bytes, kExports + 32, kNames);
    put32(bytes, kExports + 36, kNameOrdinals);
    for (uint32_t i = 0; i < functions; ++i) put32(bytes, kFunctions + 4 * i, 0x1000 + i);
    for (uint32_t i : empty) put32(bytes, kFunctions + 4 * i, 0);
    for (size_t i = 0; i < named.size(); ++i) put16(bytes, kNameOrdinals + 2 * i, named[i]);
    return bytes;
  }
};

struct Case {
  std::string name;
  std::vector<uint8_t> image;
  uint16_t ordinal;
  ExportKind expected;
};

// uxtheme as Windows builds it (the dark-mode ordinals without names) and as
// a module that gives the same ordinals names of other functions.
TEST(ExportKind, NamedUnnamedAndMissingOrdinals) {
  const Fixture windows{.named = {0, 1, 2, 49}};
  const Fixture named_elsewhere{.named = {103, 131, 132, 134}};
  const Fixture pe32{.pe32_plus = false, .named = {131}};
  const Fixture based{.base = 100, .functions = 40, .named = {4}};
  const Fixture holes{.empty = {134}};
  std::vector<uint8_t> truncated = named_elsewhere.image();
  truncated.resize(kNameOrdinals + 3);  // the last name's entry is cut off
  std::vector<uint8_t> not_pe = windows.image();
  not_pe[0] = 'X';
  std::vector<uint8_t> bad_signature = windows.image();
  bad_signature[0x41] = 'X';
  std::vector<uint8_t> no_exports = windows.image();
  put32(no_exports, kOptionalHeader + 112, 0);
  std::vector<uint8_t> table_outside = windows.image();
  put32(table_outside, kOptionalHeader + 112, 0x10000);

  const Case cases[] = {
      {"unnamed dark-mode ordinal", windows.image(), 135, ExportKind::kUnnamed},
      {"unnamed 104", windows.image(), 104, ExportKind::kUnnamed},
      {"named low ordinal", windows.image(), 50, ExportKind::kNamed},
      {"ordinal past the table", windows.image(), 141, ExportKind::kMissing},
      {"ordinal below the base", windows.image(), 0, ExportKind::kMissing},
      {"named elsewhere: 135", named_elsewhere.image(), 135, ExportKind::kNamed},
      {"named elsewhere: 104", named_elsewhere.image(), 104, ExportKind::kNamed},
      {"named elsewhere: 133", named_elsewhere.image(), 133, ExportKind::kNamed},
      {"named elsewhere: 132", named_elsewhere.image(), 132, ExportKind::kNamed},
      {"PE32 named", pe32.image(), 132, ExportKind::kNamed},
      {"PE32 unnamed", pe32.image(), 135, ExportKind::kUnnamed},
      {"ordinal base 100, named", based.image(), 104, ExportKind::kNamed},
      {"ordinal base 100, unnamed", based.image(), 135, ExportKind::kUnnamed},
      {"ordinal base 100, below it", based.image(), 99, ExportKind::kMissing},
      {"empty slot", holes.image(), 135, ExportKind::kMissing},
      {"name-ordinal table cut off", truncated, 135, ExportKind::kMissing},
      {"not an image", not_pe, 135, ExportKind::kMissing},
      {"no PE signature", bad_signature, 135, ExportKind::kMissing},
      {"no export table", no_exports, 135, ExportKind::kMissing},
      {"export table outside the image", table_outside, 135, ExportKind::kMissing},
      {"empty", {}, 135, ExportKind::kMissing},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(export_kind(c.image, c.ordinal), c.expected) << c.name;
  }
}

TEST(PeImageSize, ReadFromTheHeaders) {
  EXPECT_EQ(pe_image_size(Fixture{}.image()), 0x1000u);
  EXPECT_EQ(pe_image_size(Fixture{.pe32_plus = false}.image()), 0x1000u);
  std::vector<uint8_t> headers = Fixture{}.image();
  headers.resize(kOptionalHeader + 58);  // SizeOfImage cut in half
  EXPECT_EQ(pe_image_size(headers), std::nullopt);
  EXPECT_EQ(pe_image_size({}), std::nullopt);
}

}  // namespace
}  // namespace orvix::host
