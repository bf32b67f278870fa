# orvix_add_runtime_folder(<target> <version> [NAME <name>])
#
# Turns the SHARED library <target> into a development runtime folder, laid out
# the way the client's loader finds an installed or fixed WebView2 runtime:
#
#   ${CMAKE_BINARY_DIR}/dev-runtimes/<name>/<version>/EBWebView/<arch>/EmbeddedBrowserWebView.dll
#
#   <version>  four dot-separated numbers, e.g. 143.0.3650.58. It names the
#              versioned folder (the loader reads an installed runtime's
#              version from the folder name) and becomes the library's
#              ProductVersion (the loader reports it for a fixed folder).
#   <name>     defaults to the name of the calling folder, so
#              dev-runtimes/recording gives dev-runtimes/recording/<version>.
#   <arch>     x64, x86 or arm64, from CMAKE_SYSTEM_PROCESSOR.
#
# The library must export CreateWebViewEnvironmentWithOptionsInternal and
# DllCanUnloadNow (undecorated). It is linked statically, so the folder holds
# nothing else. The versioned folder is stored in the target property
# ORVIX_RUNTIME_FOLDER: hand it to dev-runtimes/register-runtime.sh, or (as a
# Windows path, `winepath -w`) to WEBVIEW2_BROWSER_EXECUTABLE_FOLDER.
include_guard(GLOBAL)

set(_orvix_runtime_folder_dir ${CMAKE_CURRENT_LIST_DIR})

function(orvix_add_runtime_folder target version)
  cmake_parse_arguments(ARG "" "NAME" "" ${ARGN})
  if(NOT version MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
    message(FATAL_ERROR "orvix_add_runtime_folder: version '${version}' is not four numbers")
  endif()
  set(RUNTIME_VERSION ${version})
  set(RUNTIME_VERSION_COMMAS "${CMAKE_MATCH_1},${CMAKE_MATCH_2},${CMAKE_MATCH_3},${CMAKE_MATCH_4}")
  set(name ${ARG_NAME})
  if(NOT name)
    get_filename_component(name ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  endif()
  set(RUNTIME_NAME ${name})

  string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" processor)
  if(processor MATCHES "^(x86_64|amd64|x64)$")
    set(arch x64)
  elseif(processor MATCHES "^(aarch64|arm64)$")
    set(arch arm64)
  else()
    set(arch x86)
  endif()

  set(folder ${CMAKE_BINARY_DIR}/dev-runtimes/${name}/${version})
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}-runtime-version.rc)
  configure_file(${_orvix_runtime_folder_dir}/runtime_version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    OUTPUT_NAME EmbeddedBrowserWebView
    RUNTIME_OUTPUT_DIRECTORY ${folder}/EBWebView/${arch}
    ORVIX_RUNTIME_FOLDER ${folder})
  target_link_options(${target} PRIVATE -static)
endfunction()
