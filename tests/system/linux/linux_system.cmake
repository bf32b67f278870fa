# System tests of the real Linux executable on a private Xvfb display (label
# "system_linux"): the shipped orvix-desktop, a test-only build whose context
# constructor fails, and a small X client that asks a window to close the way
# a window manager does. None of these test programs is ever shipped.
find_package(X11 REQUIRED)

add_executable(orvix-desktop-failing-context ${CMAKE_CURRENT_SOURCE_DIR}/failing_context_main.cpp)
target_link_libraries(orvix-desktop-failing-context PRIVATE orvix_app orvix_app_entry)

add_executable(orvix-x11-close ${CMAKE_CURRENT_SOURCE_DIR}/linux/x11_close.cpp)
target_link_libraries(orvix-x11-close PRIVATE X11::X11)

add_test(NAME system_linux_window
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/linux/run-window-tests.sh
                 $<TARGET_FILE:orvix-desktop> $<TARGET_FILE:orvix-desktop-failing-context>
                 $<TARGET_FILE:orvix-x11-close>)
set_tests_properties(system_linux_window PROPERTIES LABELS "system_linux" TIMEOUT 300)
