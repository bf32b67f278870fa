// What the shell does when the page's process ends or the site cannot be
// loaded: plain decisions over plain data, so that the adapter
// (host/gtk/page_recovery) only carries them out.
#pragma once

#include <chrono>
#include <optional>

namespace orvix::host {

using RecoveryClock = std::chrono::steady_clock;

// A page whose process ends again this soon after the shell reloaded it by
// itself is not reloaded again: the user gets the client's own page instead.
inline constexpr std::chrono::seconds kPageEndWindow{60};

enum class PageEndStep { kReload, kShowPage };

// When the shell last reloaded a page by itself after its process ended.
struct PageEnds {
  std::optional<RecoveryClock::time_point> reloaded_at;
};

struct PageEndDecision {
  PageEndStep step;
  PageEnds next;
};

// The page's process ended at `now`: reload by itself at most once a
// minute, so a page that keeps ending can never keep the view reloading.
PageEndDecision after_page_end(const PageEnds& ends, RecoveryClock::time_point now);

// The wait before the `failures`-th automatic retry of a site that could
// not be reached (1 for the first): doubling from 2 s, never more than 30 s.
std::chrono::seconds retry_delay(unsigned failures);

// The engine's error domains, as the adapter names them.
enum class LoadErrorDomain { kNetwork, kPolicy, kPlugin, kDownload, kOther };

// Whether a failed main-frame load (the engine's error domain and code)
// leaves the user without a page: a load the user or the shell cancelled,
// one the shell turned away or handed to a download does not.
bool failure_shows_page(LoadErrorDomain domain, int code);

}  // namespace orvix::host
