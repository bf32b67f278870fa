// Which requests reach the web view's WebResourceRequested handler: the
// engine's filters (a URI wildcard, a resource context, request-source kinds)
// matched against requests as the DevTools Fetch domain reports them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvix::chromium {

// The web view's resource contexts, with the engine's numbering.
enum class ResourceContext : int {
  kAll = 0,
  kDocument = 1,
  kStylesheet = 2,
  kImage = 3,
  kMedia = 4,
  kFont = 5,
  kScript = 6,
  kXmlHttpRequest = 7,
  kFetch = 8,
  kTextTrack = 9,
  kEventSource = 10,
  kWebSocket = 11,
  kManifest = 12,
  kSignedExchange = 13,
  kPing = 14,
  kCspViolationReport = 15,
  kOther = 16,
};

// Request-source kinds (a mask), with the engine's values.
inline constexpr uint32_t kSourceDocument = 0x1;
inline constexpr uint32_t kSourceSharedWorker = 0x2;
inline constexpr uint32_t kSourceServiceWorker = 0x4;
inline constexpr uint32_t kSourceAll = 0xFFFFFFFF;

struct ResourceFilter {
  std::string uri;  // wildcard: "*" any run, "?" one character, "\*" "\?" literal
  ResourceContext context = ResourceContext::kAll;
  uint32_t source_kinds = kSourceDocument;  // the engine's default for the older call

  bool operator==(const ResourceFilter&) const = default;
};

// The glob match over the whole URI, fragment removed.
bool uri_matches(std::string_view pattern, std::string_view uri);

// The context of a Fetch.requestPaused `resourceType` ("Document", "XHR",
// "Preflight", ...). A CORS preflight has no context of its own: it is
// reported as kOther and matched by filters for fetch and XHR too. The Fetch
// domain reports fetch() as "XHR", so fetch and XHR filters match both.
ResourceContext context_of(std::string_view devtools_resource_type);

// True when some filter lets the request through to the handler.
bool any_filter_matches(const std::vector<ResourceFilter>& filters, std::string_view uri,
                        std::string_view devtools_resource_type, uint32_t source_kind);

}  // namespace orvix::chromium
