# The start-up fault table's cases that the shipped executable shows without
# a test-only build: a profile folder that cannot be created, and a quit
# message. Included by this folder's CMakeLists.txt.
add_executable(orvix-quit-sender quit_sender.cpp)
target_include_directories(orvix-quit-sender PRIVATE ${PROJECT_SOURCE_DIR})
target_link_options(orvix-quit-sender PRIVATE -static)
add_test(NAME system_fault_table
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/fault_table.sh $<TARGET_FILE:orvix-desktop>
                 $<TARGET_FILE:orvix-quit-sender>
                 $<TARGET_PROPERTY:recording_runtime,ORVIX_RUNTIME_FOLDER>
                 ${PROJECT_SOURCE_DIR}/dev-runtimes/register-runtime.sh)
set_tests_properties(system_fault_table PROPERTIES LABELS "system" TIMEOUT 300)
