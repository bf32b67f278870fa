#include "dev-runtimes/chromium/shell/frame_timing.h"

#include <cstdio>
#include <string>

namespace orvix::chromium::shell {
namespace {

// File times count from 1601; Unix time from 1970: 369 years, 89 of them leap.
constexpr uint64_t kUnixEpochInFileTime = 116'444'736'000'000'000ull;

std::string milliseconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.1f", seconds * 1000);
  return text;
}

}  // namespace

std::string frame_timing_line(const FrameTiming& t) {
  return "browser_to_ui=" + milliseconds(t.received - t.captured) +
         " wait=" + milliseconds(t.taken - t.received) +
         " decode=" + milliseconds(t.decoded - t.taken) +
         " paint=" + milliseconds(t.painted - t.decoded) +
         " ack_to_next=" + (t.previous_ack ? milliseconds(t.received - *t.previous_ack) : "-") +
         " dropped=" + std::to_string(t.dropped);
}

double unix_seconds_from_file_time(uint64_t ticks) {
  // Split before converting, so the fraction keeps its precision.
  const int64_t since_1970 = static_cast<int64_t>(ticks - kUnixEpochInFileTime);
  return static_cast<double>(since_1970 / 10'000'000) +
         static_cast<double>(since_1970 % 10'000'000) / 1e7;
}

}  // namespace orvix::chromium::shell
