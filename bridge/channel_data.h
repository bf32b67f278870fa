// Data waiting for a page channel to fetch it, by channel identifier. The
// shell queues here only when a command streams a result back; no command
// runs in this program, so the queue stays empty there.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

#include "bridge/invoke.h"

namespace orvix::bridge {

class ChannelDataQueue {
 public:
  void put(uint32_t channel_id, InvokeResponse data);
  // Removes and returns the data of `channel_id`: each item is fetched once.
  std::optional<InvokeResponse> take(uint32_t channel_id);

 private:
  std::mutex mutex_;
  std::map<uint32_t, InvokeResponse> items_;
};

}  // namespace orvix::bridge
