# Third-party pieces, all from Debian packages installed by scripts/setup.sh.

# JSON reader and writer (header only). The mingw build must not see the
# host's /usr/include, so it gets a folder holding only a link to nlohmann/.
add_library(orvix_json INTERFACE)
if(WIN32)
  set(_json_dir ${CMAKE_BINARY_DIR}/deps/json-include)
  if(NOT EXISTS ${_json_dir}/nlohmann)
    file(MAKE_DIRECTORY ${_json_dir})
    file(CREATE_LINK /usr/include/nlohmann ${_json_dir}/nlohmann SYMBOLIC)
  endif()
  target_include_directories(orvix_json SYSTEM INTERFACE ${_json_dir})
else()
  find_package(nlohmann_json 3 REQUIRED)
  target_link_libraries(orvix_json INTERFACE nlohmann_json::nlohmann_json)
endif()

# Brotli decoder (RFC 7932). Natively Debian's libbrotlidec; for Windows the
# decoder sources of Debian's brotli source package, fetched into the build
# tree by scripts/setup.sh, compiled here.
add_library(orvix_brotli_dec INTERFACE)
if(WIN32)
  set(ORVIX_BROTLI_SOURCE_DIR ${CMAKE_SOURCE_DIR}/build/deps/brotli-src CACHE PATH
      "Unpacked Debian brotli source package")
  if(NOT EXISTS ${ORVIX_BROTLI_SOURCE_DIR}/c/dec/decode.c)
    message(FATAL_ERROR "Brotli sources missing in ${ORVIX_BROTLI_SOURCE_DIR}; run scripts/setup.sh")
  endif()
  file(GLOB _brotli_sources ${ORVIX_BROTLI_SOURCE_DIR}/c/common/*.c ${ORVIX_BROTLI_SOURCE_DIR}/c/dec/*.c)
  add_library(brotlidec_static STATIC ${_brotli_sources})
  target_include_directories(brotlidec_static SYSTEM PUBLIC ${ORVIX_BROTLI_SOURCE_DIR}/c/include)
  target_compile_options(brotlidec_static PRIVATE -w)
  target_link_libraries(orvix_brotli_dec INTERFACE brotlidec_static)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(BROTLIDEC REQUIRED IMPORTED_TARGET libbrotlidec)
  target_link_libraries(orvix_brotli_dec INTERFACE PkgConfig::BROTLIDEC)
endif()

# Brotli encoder for the build step that compresses the embedded assets: the
# host's `brotli` tool.
find_program(ORVIX_BROTLI_TOOL brotli REQUIRED)

if(ORVIX_TESTS)
  if(WIN32)
    set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/deps/googletest EXCLUDE_FROM_ALL)
  else()
    find_package(GTest REQUIRED)
  endif()
endif()

if(ORVIX_BENCHMARKS AND NOT WIN32)
  find_package(benchmark REQUIRED)
endif()

find_package(Threads REQUIRED)
