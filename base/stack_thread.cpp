#include "base/stack_thread.h"

#include <string>

#include "base/system_error.h"
#include "base/thread_name.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace orvix {
namespace {

struct ThreadStart {
  std::string name;
  std::function<void()> body;
};

void run_start(ThreadStart& start) {
  set_current_thread_name(start.name);
  start.body();
}

#ifdef _WIN32
DWORD WINAPI thread_main(void* arg) {
  run_start(*static_cast<ThreadStart*>(arg));
  return 0;
}
#else
void* thread_main(void* arg) {
  run_start(*static_cast<ThreadStart*>(arg));
  return nullptr;
}
#endif

}  // namespace

Status run_on_new_thread(std::string_view name, size_t stack_bytes, std::function<void()> body) {
  ThreadStart start{std::string(name), std::move(body)};
#ifdef _WIN32
  // The size is a reservation, not an initial commit, as for the main thread.
  HANDLE thread = CreateThread(nullptr, stack_bytes, thread_main, &start,
                               STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (!thread) return Error{system_error_text(GetLastError())};
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
#else
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int rc = pthread_attr_setstacksize(&attr, stack_bytes);
  pthread_t thread;
  if (rc == 0) rc = pthread_create(&thread, &attr, thread_main, &start);
  pthread_attr_destroy(&attr);
  if (rc != 0) return Error{system_error_text(static_cast<unsigned long>(rc))};
  pthread_join(thread, nullptr);
#endif
  return ok_status();
}

size_t current_thread_stack_size() {
#ifdef _WIN32
  ULONG_PTR low = 0, high = 0;
  GetCurrentThreadStackLimits(&low, &high);
  return static_cast<size_t>(high - low);
#else
  pthread_attr_t attr;
  size_t size = 0;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    pthread_attr_getstacksize(&attr, &size);
    pthread_attr_destroy(&attr);
  }
  return size;
#endif
}

}  // namespace orvix
