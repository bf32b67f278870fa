// Marks on the way from the program's entry to its visible window, for the
// start-up benchmark. The shipped program installs no recorder, so a mark
// costs one load and one branch there; only the benchmark's own build of the
// client (tools/startup-trace) installs one, before anything else runs.
#pragma once

namespace orvix {

using StartupRecorder = void (*)(const char* step) noexcept;

// Installs the recorder every later mark goes to (null: none).
void set_startup_recorder(StartupRecorder recorder);

// Hands `step` (a string literal) to the recorder, if one is installed.
void startup_mark(const char* step) noexcept;

}  // namespace orvix
