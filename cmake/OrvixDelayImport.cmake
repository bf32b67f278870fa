# Delay-import libraries for system DLLs that the client calls only once its
# window is on screen: linked against one of these, a program loads the DLL
# on its first call into it instead of before its entry point runs. mingw's
# linker has no /DELAYLOAD; dlltool makes the same kind of import library
# from the DLL's list of exports, read here from mingw's own import library
# for it, and mingw's run-time brings the helper that loads the DLL.
#
# orvix_delay_import(<dll>...): defines the target orvix::<dll>_delayed for
# each, to link in place of <dll>. The common controls are never one of
# them: the client's manifest is load-bearing through their direct import.
function(orvix_delay_import)
  foreach(dll IN LISTS ARGN)
    set(target orvix::${dll}_delayed)
    if(TARGET ${target})
      continue()
    endif()
    find_library(ORVIX_IMPORT_LIBRARY_${dll} NAMES ${dll} REQUIRED)
    set(dir ${CMAKE_BINARY_DIR}/delay-import)
    set(library ${dir}/lib${dll}_delayed.a)
    file(MAKE_DIRECTORY ${dir})
    execute_process(COMMAND ${CMAKE_NM} -g --defined-only ${ORVIX_IMPORT_LIBRARY_${dll}}
                    OUTPUT_VARIABLE symbols ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL "__imp_[A-Za-z0-9_]+" imports "${symbols}")
    list(TRANSFORM imports REPLACE "^__imp_" "")
    list(REMOVE_DUPLICATES imports)
    list(SORT imports)
    if(NOT imports)
      message(FATAL_ERROR "no exports of ${dll} found in ${ORVIX_IMPORT_LIBRARY_${dll}}")
    endif()
    list(JOIN imports "\n" exports)
    file(WRITE ${dir}/${dll}.def "LIBRARY ${dll}.dll\nEXPORTS\n${exports}\n")
    execute_process(COMMAND ${CMAKE_DLLTOOL} --input-def ${dir}/${dll}.def --dllname ${dll}.dll
                            --output-delaylib ${library}
                    COMMAND_ERROR_IS_FATAL ANY)
    add_library(${target} STATIC IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${library})
  endforeach()
endfunction()
