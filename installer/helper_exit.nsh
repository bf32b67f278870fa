; The setup helper's exit codes (installer/helper/helper_exit.h holds the same
; numbers; a test compares the two files).
!define HELPER_EXIT_OK 0
!define HELPER_EXIT_USAGE 1
!define HELPER_EXIT_RUNTIME_ABSENT 10
!define HELPER_EXIT_RUNTIME_CONTINUE_WITHOUT 20
!define HELPER_EXIT_RUNTIME_CANCEL 21
!define HELPER_EXIT_CLIENT_STILL_RUNNING 30
