# Writes a C++ source that holds each page script as a raw string literal, so
# the scripts stay readable JavaScript files in the tree and still ship inside
# the executable.
#
# cmake -DOUTPUT=<file.cpp> "-DSCRIPTS=<a.js|b.js|...>" -P embed_scripts.cmake
# Each script becomes orvix::bridge::script_sources::<file stem>.
string(REPLACE "|" ";" _scripts "${SCRIPTS}")
set(_delimiter "orvixjs")
set(_text "// Generated from bridge/scripts/*.js by bridge/embed_scripts.cmake; do not edit.\n")
string(APPEND _text "#include \"bridge/page_script_sources.h\"\n\n")
string(APPEND _text "namespace orvix::bridge::script_sources {\n")
foreach(_script IN LISTS _scripts)
  get_filename_component(_name "${_script}" NAME_WE)
  file(READ "${_script}" _source)
  string(FIND "${_source}" ")${_delimiter}\"" _clash)
  if(NOT _clash EQUAL -1)
    message(FATAL_ERROR "${_script} contains the raw-string delimiter )${_delimiter}\"")
  endif()
  string(APPEND _text "\nconst std::string_view ${_name} = R\"${_delimiter}(${_source})${_delimiter}\";\n")
endforeach()
string(APPEND _text "\n}  // namespace orvix::bridge::script_sources\n")
file(WRITE "${OUTPUT}.tmp" "${_text}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
