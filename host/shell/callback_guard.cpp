#include "host/shell/callback_guard.h"

namespace orvix::host {

namespace {
thread_local std::exception_ptr kept;
}

void keep_fatal(std::exception_ptr error) {
  if (!kept) kept = std::move(error);  // the first error is the one to report
}

void rethrow_kept_fatal() {
  if (kept) std::rethrow_exception(std::exchange(kept, nullptr));
}

bool has_kept_fatal() { return static_cast<bool>(kept); }

}  // namespace orvix::host
