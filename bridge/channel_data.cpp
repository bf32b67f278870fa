/*
 * Holds one pending answer per channel identifier behind a mutex; put stores or replaces it, and
 * take hands it out once.
 */
#include "bridge/channel_data.h"

namespace orvix::bridge {

void ChannelDataQueue::put(uint32_t channel_id, InvokeResponse data) {
  std::lock_guard lock(mutex_);
  items_.insert_or_assign(channel_id, std::move(data));
}

std::optional<InvokeResponse> ChannelDataQueue::take(uint32_t channel_id) {
  std::lock_guard lock(mutex_);
  const auto it = items_.find(channel_id);
  if (it == items_.end()) return std::nullopt;
  InvokeResponse data = std::move(it->second);
  // Erasing after the move means a second take for the same identifier returns nothing.
  items_.erase(it);
  return data;
}

}  // namespace orvix::bridge
