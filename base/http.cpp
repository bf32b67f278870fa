#include "base/http.h"

#include "base/text.h"

namespace orvix {

std::optional<std::string_view> HttpHeaders::get(std::string_view name) const {
  for (const auto& h : entries_) {
    if (iequals_ascii(h.name, name)) return std::string_view(h.value);
  }
  return std::nullopt;
}

void HttpHeaders::set(std::string_view name, std::string_view value) {
  bool placed = false;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (!iequals_ascii(it->name, name)) {
      ++it;
    } else if (!placed) {
      it->value = std::string(value);
      placed = true;
      ++it;
    } else {
      it = entries_.erase(it);
    }
  }
  if (!placed) append(name, value);
}

void HttpHeaders::append(std::string_view name, std::string_view value) {
  entries_.push_back({std::string(name), std::string(value)});
}

}  // namespace orvix
