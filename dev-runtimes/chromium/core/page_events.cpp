#include "dev-runtimes/chromium/core/page_events.h"

#include <utility>

namespace orvix::chromium {

WebErrorStatus web_error_status(std::string_view net_error) {
  using S = WebErrorStatus;
  static constexpr std::pair<std::string_view, WebErrorStatus> kTable[] = {
      {"net::ERR_CERT_COMMON_NAME_INVALID", S::kCertificateCommonNameIsIncorrect},
      {"net::ERR_CERT_DATE_INVALID", S::kCertificateExpired},
      {"net::ERR_BAD_SSL_CLIENT_AUTH_CERT", S::kClientCertificateContainsErrors},
      {"net::ERR_SSL_CLIENT_AUTH_CERT_NEEDED", S::kClientCertificateContainsErrors},
      {"net::ERR_CERT_REVOKED", S::kCertificateRevoked},
      {"net::ERR_CERT_AUTHORITY_INVALID", S::kCertificateIsInvalid},
      {"net::ERR_CERT_INVALID", S::kCertificateIsInvalid},
      {"net::ERR_CERT_CONTAINS_ERRORS", S::kCertificateIsInvalid},
      {"net::ERR_CERT_WEAK_SIGNATURE_ALGORITHM", S::kCertificateIsInvalid},
      {"net::ERR_ADDRESS_UNREACHABLE", S::kServerUnreachable},
      {"net::ERR_TIMED_OUT", S::kTimeout},
      {"net::ERR_CONNECTION_TIMED_OUT", S::kTimeout},
      {"net::ERR_INVALID_RESPONSE", S::kErrorHttpInvalidServerResponse},
      {"net::ERR_EMPTY_RESPONSE", S::kErrorHttpInvalidServerResponse},
      {"net::ERR_INVALID_HTTP_RESPONSE", S::kErrorHttpInvalidServerResponse},
      {"net::ERR_CONNECTION_ABORTED", S::kConnectionAborted},
      {"net::ERR_CONNECTION_RESET", S::kConnectionReset},
      {"net::ERR_CONNECTION_CLOSED", S::kConnectionReset},
      {"net::ERR_INTERNET_DISCONNECTED", S::kDisconnected},
      {"net::ERR_NETWORK_CHANGED", S::kDisconnected},
      {"net::ERR_CONNECTION_REFUSED", S::kCannotConnect},
      {"net::ERR_CONNECTION_FAILED", S::kCannotConnect},
      {"net::ERR_NAME_NOT_RESOLVED", S::kHostNameNotResolved},
      {"net::ERR_NAME_RESOLUTION_FAILED", S::kHostNameNotResolved},
      {"net::ERR_ABORTED", S::kOperationCanceled},
      {"net::ERR_BLOCKED_BY_CLIENT", S::kOperationCanceled},
      {"net::ERR_TOO_MANY_REDIRECTS", S::kRedirectFailed},
      {"net::ERR_UNSAFE_REDIRECT", S::kRedirectFailed},
      {"net::ERR_INVALID_REDIRECT", S::kRedirectFailed},
      {"net::ERR_UNEXPECTED", S::kUnexpectedError},
      {"net::ERR_PROXY_AUTH_REQUESTED", S::kValidProxyAuthenticationRequired},
      {"net::ERR_PROXY_AUTH_UNSUPPORTED", S::kValidProxyAuthenticationRequired},
  };
  for (const auto& [text, status] : kTable) {
    if (text == net_error) return status;
  }
  return S::kUnknown;
}

}  // namespace orvix::chromium
