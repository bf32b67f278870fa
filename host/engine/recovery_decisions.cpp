/*
 * Makes plain decisions for page-process ends and failed loads. after_page_end returns the
 * PageEnds the caller must pass back on the next end, retry_delay turns a failure count into a
 * wait, and failure_shows_page sets aside loads that end on purpose.
 */
#include "host/engine/recovery_decisions.h"

#include <algorithm>

namespace orvix::host {
namespace {

// The engine's codes of loads that end on purpose.
constexpr int kNetworkCancelled = 302;
constexpr int kPolicyInterrupted = 102;
constexpr int kPluginWillHandleLoad = 204;

}  // namespace

PageEndDecision after_page_end(const PageEnds& ends, RecoveryClock::time_point now) {
  // A page that ends 59 s after a self-reload is shown the client's page and the state is kept
  // unchanged, so the window is always measured from the last self-reload.
  if (ends.reloaded_at && now - *ends.reloaded_at < kPageEndWindow) {
    return {PageEndStep::kShowPage, ends};
  }
  return {PageEndStep::kReload, PageEnds{now}};
}

std::chrono::seconds retry_delay(unsigned failures) {
  constexpr unsigned kLongest = 30;
  unsigned seconds = 2;
  // failures 1 gives 2 s, 2 gives 4 s, 3 gives 8 s, 4 gives 16 s, and 5 gives 32 s capped to 30 s;
  // 0 also gives 2 s.
  for (unsigned i = 1; i < failures && seconds < kLongest; ++i) seconds *= 2;
  return std::chrono::seconds(std::min(seconds, kLongest));
}

bool failure_shows_page(LoadErrorDomain domain, int code) {
  switch (domain) {
    case LoadErrorDomain::kNetwork:
      return code != kNetworkCancelled;
    case LoadErrorDomain::kPolicy:
      return code != kPolicyInterrupted;
    case LoadErrorDomain::kPlugin:
      return code != kPluginWillHandleLoad;
    case LoadErrorDomain::kDownload:
      return false;
    case LoadErrorDomain::kOther:
      break;
  }
  return true;
}

}  // namespace orvix::host
