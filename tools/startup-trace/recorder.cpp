// Linked into the start-up benchmark's copy of the client (and nothing else):
// installs a recorder while the C++ run-time starts, before the client's own
// code runs, which writes one line per mark to standard error:
//   startup-trace <ms since the process was created> <step>
// The process's creation time is the system's own, so the first mark shows
// what loading the image and its DLLs and starting the run-time took.
#include <windows.h>

#include <cstdio>

#include "base/startup_trace.h"

namespace {

double ms(const FILETIME& time) {
  const ULARGE_INTEGER value{{time.dwLowDateTime, time.dwHighDateTime}};
  return static_cast<double>(value.QuadPart) / 10000.0;
}

double now_ms() {
  FILETIME now;
  GetSystemTimePreciseAsFileTime(&now);
  return ms(now);
}

double process_created_ms() {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return now_ms();
  return ms(created);
}

double created_ms = 0;

void record(const char* step) noexcept {
  std::fprintf(stderr, "startup-trace %.2f %s\n", now_ms() - created_ms, step);
}

const bool installed = [] {
  created_ms = process_created_ms();
  orvix::set_startup_recorder(&record);
  orvix::startup_mark("run-time started, recorder installed");
  return true;
}();

}  // namespace
