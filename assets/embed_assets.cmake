# Writes a C++ source holding the embedded asset table.
# -DOUTPUT=<file.cpp> -DKEYS=<key;key...> -DFILES=<compressed;compressed...>
# Each compressed file becomes a read-only byte array; its key is the asset key
# at the same position.
list(LENGTH KEYS count)
list(LENGTH FILES file_count)
if(NOT count EQUAL file_count)
  message(FATAL_ERROR "embed_assets: ${count} keys for ${file_count} files")
endif()

set(arrays "")
set(entries "")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  list(GET KEYS ${i} key)
  list(GET FILES ${i} file)
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n    "
                       bytes "${bytes}")
  string(APPEND arrays "// ${key}\nconstexpr unsigned char kAsset${i}[${size}] = {\n    ${bytes}\n};\n\n")
  string(APPEND entries "      {\"${key}\", bytes_of(kAsset${i})},\n")
endforeach()

file(WRITE ${OUTPUT}.tmp "// Generated at build time from assets/boot/; do not edit.
#include <cstddef>
#include <string_view>

#include \"assets/asset_table.h\"

namespace orvix::assets {
namespace {

${arrays}
template <size_t N>
std::string_view bytes_of(const unsigned char (&data)[N]) {
  return {reinterpret_cast<const char*>(data), N};
}

}  // namespace

const AssetTable& embedded_asset_table() {
  static const AssetTable table({
${entries}  });
  return table;
}

}  // namespace orvix::assets
")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
