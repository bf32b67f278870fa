#include "host/engine/scheme_exchange.h"

#include <string_view>

#include "base/text.h"

namespace orvix::host {

bool is_http_token(std::string_view text) {
  if (text.empty()) return false;
  constexpr std::string_view kExtra = "!#$%&'*+-.^_`|~";
  for (unsigned char c : text) {
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!alnum && kExtra.find(static_cast<char>(c)) == std::string_view::npos) return false;
  }
  return true;
}

bool is_valid_header_value(std::string_view value) {
  // Control characters other than tab end a header line early; bytes above
  // 0x7F are kept as opaque (they arrive as UTF-8).
  for (unsigned char c : value) {
    if ((c < 0x20 && c != '\t') || c == 0x7F) return false;
  }
  return true;
}

Result<HttpRequest> build_scheme_request(RawSchemeRequest raw) {
  if (!is_http_token(raw.method)) return Error{"invalid HTTP method"};
  HttpRequest request;
  request.method = std::move(raw.method);
  request.url = std::move(raw.url);
  for (auto& header : raw.headers) {
    if (!is_http_token(header.name)) return Error{"invalid HTTP header name"};
    if (!is_valid_header_value(header.value)) return Error{"failed to parse header value"};
    request.headers.append(header.name, header.value);
  }
  request.body = std::move(raw.body);
  return request;
}

std::string_view reason_phrase(int status) {
  switch (status) {
    case 100:
      return "Continue";
    case 101:
      return "Switching Protocols";
    case 102:
      return "Processing";
    case 103:
      return "Early Hints";
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 202:
      return "Accepted";
    case 203:
      return "Non Authoritative Information";
    case 204:
      return "No Content";
    case 205:
      return "Reset Content";
    case 206:
      return "Partial Content";
    case 207:
      return "Multi-Status";
    case 208:
      return "Already Reported";
    case 226:
      return "IM Used";
    case 300:
      return "Multiple Choices";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 303:
      return "See Other";
    case 304:
      return "Not Modified";
    case 305:
      return "Use Proxy";
    case 307:
      return "Temporary Redirect";
    case 308:
      return "Permanent Redirect";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 402:
      return "Payment Required";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 406:
      return "Not Acceptable";
    case 407:
      return "Proxy Authentication Required";
    case 408:
      return "Request Timeout";
    case 409:
      return "Conflict";
    case 410:
      return "Gone";
    case 411:
      return "Length Required";
    case 412:
      return "Precondition Failed";
    case 413:
      return "Payload Too Large";
    case 414:
      return "URI Too Long";
    case 415:
      return "Unsupported Media Type";
    case 416:
      return "Range Not Satisfiable";
    case 417:
      return "Expectation Failed";
    case 418:
      return "I'm a teapot";
    case 421:
      return "Misdirected Request";
    case 422:
      return "Unprocessable Entity";
    case 423:
      return "Locked";
    case 424:
      return "Failed Dependency";
    case 426:
      return "Upgrade Required";
    case 428:
      return "Precondition Required";
    case 429:
      return "Too Many Requests";
    case 431:
      return "Request Header Fields Too Large";
    case 451:
      return "Unavailable For Legal Reasons";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    case 504:
      return "Gateway Timeout";
    case 505:
      return "HTTP Version Not Supported";
    case 506:
      return "Variant Also Negotiates";
    case 507:
      return "Insufficient Storage";
    case 508:
      return "Loop Detected";
    case 510:
      return "Not Extended";
    case 511:
      return "Network Authentication Required";
    default:
      return "OK";
  }
}

std::string header_block(const HttpHeaders& headers) {
  std::string block;
  for (const auto& header : headers.entries()) {
    if (!is_visible_ascii(header.value)) continue;
    block += header.name;
    block += ": ";
    block += header.value;
    block += '\n';
  }
  return block;
}

EngineResponse engine_response(const HttpResponse& response) {
  return {response.status, std::string(reason_phrase(response.status)),
          header_block(response.headers), response.body};
}

EngineResponse bad_request(std::string_view error_text) {
  return {400, "Bad Request", std::string(error_text), {}};
}

EngineResponse payload_too_large() { return {413, "Payload Too Large", {}, {}}; }

}  // namespace orvix::host
