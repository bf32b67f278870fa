#include "dev-runtimes/chromium/core/resource_filter.h"

#include <gtest/gtest.h>

#include "dev-runtimes/chromium/core/browser.h"
#include "dev-runtimes/chromium/core/page_events.h"

namespace orvix::chromium {
namespace {

TEST(ResourceFilter, WildcardsMatchTheWholeUri) {
  struct Case {
    const char* pattern;
    std::string uri;
    bool match;
  };
  const Case cases[] = {
      {"http://ipc.*", "http://ipc.localhost/plugin%3Aopener%7Copen_url", true},
      {"http://ipc.*", "https://ipc.localhost/x", false},
      {"http://ipc.*", "http://velmora.localhost/", false},
      {"http://velmora.*", "http://velmora.localhost/index.html", true},
      {"*", "", true},
      {"https://a.test/?", "https://a.test/x", true},
      {"https://a.test/?", "https://a.test/", false},
      {"https://a.test/?", "https://a.test/xy", false},
      {"*.png", "https://a.test/i.png", true},
      {"*.png", "https://a.test/i.png?v=1", false},
      {"https://a.test/*", "https://a.test/page#frag*ment", true},
      {"https://a.test/page", "https://a.test/page#x", true},
      {"https://a.test/\\*", "https://a.test/*", true},
      {"https://a.test/\\*", "https://a.test/x", false},
      {"https://a.test/\\?", "https://a.test/?", true},
      {"https://a.test/\\?", "https://a.test/x", false},
      {"https://a.test/\\x", "https://a.test/\\x", true},
      {"HTTP://IPC.*", "http://ipc.localhost/", false},
      {"*a*a*a*a*a*b", std::string(5000, 'a'), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(uri_matches(c.pattern, c.uri), c.match) << c.pattern << " " << c.uri;
}

TEST(ResourceFilter, ContextsAndSourceKindsSelectRequests) {
  const std::vector<ResourceFilter> all = {{"http://ipc.*", ResourceContext::kAll, kSourceAll}};
  const std::vector<ResourceFilter> images = {{"*", ResourceContext::kImage, kSourceDocument}};
  const std::vector<ResourceFilter> fetches = {{"*", ResourceContext::kFetch, kSourceDocument}};
  const std::vector<ResourceFilter> workers = {{"*", ResourceContext::kAll, kSourceServiceWorker}};
  struct Case {
    const std::vector<ResourceFilter>* filters;
    const char* type;
    uint32_t kind;
    bool match;
  };
  const Case cases[] = {
      {&all, "Fetch", kSourceDocument, true},
      {&all, "Preflight", kSourceDocument, true},
      {&all, "Document", kSourceServiceWorker, true},
      {&images, "Image", kSourceDocument, true},
      {&images, "Script", kSourceDocument, false},
      {&images, "Image", kSourceSharedWorker, false},
      {&fetches, "XHR", kSourceDocument, true},
      {&fetches, "Preflight", kSourceDocument, true},
      {&fetches, "Document", kSourceDocument, false},
      {&workers, "Fetch", kSourceDocument, false},
      {&workers, "Fetch", kSourceServiceWorker, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(any_filter_matches(*c.filters, "http://ipc.localhost/x", c.type, c.kind), c.match)
        << c.type << " " << c.kind;
  }
  EXPECT_EQ(context_of("CSPViolationReport"), ResourceContext::kCspViolationReport);
  EXPECT_EQ(context_of("Preflight"), ResourceContext::kOther);
  EXPECT_EQ(context_of("Prefetch"), ResourceContext::kOther);
}

TEST(WebErrorStatus, NetworkErrorsMapToTheEnginesStatuses) {
  const std::pair<const char*, WebErrorStatus> cases[] = {
      {"net::ERR_NAME_NOT_RESOLVED", WebErrorStatus::kHostNameNotResolved},
      {"net::ERR_CONNECTION_REFUSED", WebErrorStatus::kCannotConnect},
      {"net::ERR_CERT_AUTHORITY_INVALID", WebErrorStatus::kCertificateIsInvalid},
      {"net::ERR_CERT_DATE_INVALID", WebErrorStatus::kCertificateExpired},
      {"net::ERR_TIMED_OUT", WebErrorStatus::kTimeout},
      {"net::ERR_INTERNET_DISCONNECTED", WebErrorStatus::kDisconnected},
      {"net::ERR_ABORTED", WebErrorStatus::kOperationCanceled},
      {"net::ERR_UNSAFE_PORT", WebErrorStatus::kUnknown},
      {"", WebErrorStatus::kUnknown},
  };
  for (const auto& [text, status] : cases) EXPECT_EQ(web_error_status(text), status) << text;
}

TEST(Downloads, ProposedPathIsTheFolderAndAPlainName) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"C:\\users\\u\\Downloads", "report.txt", "C:\\users\\u\\Downloads\\report.txt"},
      {"C:\\users\\u\\Downloads\\", "report.txt", "C:\\users\\u\\Downloads\\report.txt"},
      {"/tmp/d", "report.txt", "/tmp/d/report.txt"},
      {"/tmp/d", "../../etc/passwd", "/tmp/d/passwd"},
      {"C:\\d", "..\\..\\Windows\\evil.dll", "C:\\d\\evil.dll"},
      {"C:\\d", "a:b*c?.txt", "C:\\d\\a_b_c_.txt"},
      {"C:\\d", "..", "C:\\d\\download"},
      {"C:\\d", "", "C:\\d\\download"},
      {"C:\\d", "name. ", "C:\\d\\name"},
  };
  for (const auto& [folder, name, path] : cases)
    EXPECT_EQ(proposed_download_path(folder, name), path) << name;
}

}  // namespace
}  // namespace orvix::chromium
