#include "base/thread_name.h"

#include "base/system_library.h"
#include "base/text.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace orvix {
namespace {

std::string& name_slot() {
  thread_local std::string name = "<unnamed>";
  return name;
}

void set_system_name(std::string_view name) {
#ifdef _WIN32
  // Windows 10 1607 and later; older systems simply keep unnamed threads.
  using SetThreadDescriptionFn = HRESULT(WINAPI*)(HANDLE, PCWSTR);
  static const auto set_description =
      find_system_function<SetThreadDescriptionFn>(L"kernel32.dll", "SetThreadDescription");
  if (set_description) set_description(GetCurrentThread(), widen(name).c_str());
#else
  const std::string truncated(name.substr(0, 15));
  pthread_setname_np(pthread_self(), truncated.c_str());
#endif
}

}  // namespace

void set_current_thread_name(std::string_view name) {
  name_slot() = std::string(name);
  set_system_name(name);
}

const std::string& current_thread_name() { return name_slot(); }

unsigned long long current_thread_id() {
#ifdef _WIN32
  return GetCurrentThreadId();
#else
  return static_cast<unsigned long long>(syscall(SYS_gettid));
#endif
}

}  // namespace orvix
