// The setup helper's exit codes. installer/helper_exit.nsh holds the same
// numbers for the installer script; a test reads that file and compares.
#pragma once

namespace orvix::installer {

enum HelperExit : int {
  kExitOk = 0,
  kExitUsage = 1,
  // runtime-status
  kExitRuntimeAbsent = 10,
  // install-runtime: the runtime is still missing, and the user (or a silent
  // install) goes on without it, or the user chose to stop.
  kExitRuntimeContinueWithout = 20,
  kExitRuntimeCancel = 21,
  // close-client: a client from the install folder is still running.
  kExitClientStillRunning = 30,
};

}  // namespace orvix::installer
