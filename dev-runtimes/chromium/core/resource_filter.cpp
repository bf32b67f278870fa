#include "dev-runtimes/chromium/core/resource_filter.h"

#include <utility>

namespace orvix::chromium {
namespace {

struct PatternChar {
  char c;
  bool wild;  // an unescaped "*" or "?"
};

std::vector<PatternChar> compile(std::string_view pattern) {
  std::vector<PatternChar> out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '\\' && i + 1 < pattern.size() && (pattern[i + 1] == '*' || pattern[i + 1] == '?')) {
      out.push_back({pattern[++i], false});
    } else {
      out.push_back({c, c == '*' || c == '?'});
    }
  }
  return out;
}

}  // namespace

bool uri_matches(std::string_view pattern, std::string_view uri) {
  uri = uri.substr(0, uri.find('#'));
  const auto p = compile(pattern);
  // Greedy glob with one backtrack point: linear in practice, never
  // exponential whatever the pattern.
  size_t pi = 0, ui = 0;
  size_t star = std::string_view::npos, resume = 0;
  while (ui < uri.size()) {
    if (pi < p.size() && p[pi].wild && p[pi].c == '*') {
      star = pi++;
      resume = ui;
    } else if (pi < p.size() &&
               ((p[pi].wild && p[pi].c == '?') || (!p[pi].wild && p[pi].c == uri[ui]))) {
      ++pi;
      ++ui;
    } else if (star != std::string_view::npos) {
      pi = star + 1;
      ui = ++resume;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi].wild && p[pi].c == '*') ++pi;
  return pi == p.size();
}

ResourceContext context_of(std::string_view type) {
  static constexpr std::pair<std::string_view, ResourceContext> kTable[] = {
      {"Document", ResourceContext::kDocument},
      {"Stylesheet", ResourceContext::kStylesheet},
      {"Image", ResourceContext::kImage},
      {"Media", ResourceContext::kMedia},
      {"Font", ResourceContext::kFont},
      {"Script", ResourceContext::kScript},
      {"TextTrack", ResourceContext::kTextTrack},
      {"XHR", ResourceContext::kXmlHttpRequest},
      {"Fetch", ResourceContext::kFetch},
      {"EventSource", ResourceContext::kEventSource},
      {"WebSocket", ResourceContext::kWebSocket},
      {"Manifest", ResourceContext::kManifest},
      {"SignedExchange", ResourceContext::kSignedExchange},
      {"Ping", ResourceContext::kPing},
      {"CSPViolationReport", ResourceContext::kCspViolationReport},
  };
  for (const auto& [name, context] : kTable) {
    if (name == type) return context;
  }
  return ResourceContext::kOther;
}

bool any_filter_matches(const std::vector<ResourceFilter>& filters, std::string_view uri,
                        std::string_view type, uint32_t source_kind) {
  const ResourceContext context = context_of(type);
  const bool preflight = type == "Preflight";
  // The Fetch domain reports fetch() requests as "XHR" too, so a request of
  // either kind matches filters for both.
  const bool script_request = type == "XHR" || type == "Fetch";
  for (const auto& filter : filters) {
    if ((filter.source_kinds & source_kind) == 0) continue;
    const bool context_ok =
        filter.context == ResourceContext::kAll || filter.context == context ||
        ((preflight || script_request) && (filter.context == ResourceContext::kFetch ||
                                           filter.context == ResourceContext::kXmlHttpRequest));
    if (context_ok && uri_matches(filter.uri, uri)) return true;
  }
  return false;
}

}  // namespace orvix::chromium
