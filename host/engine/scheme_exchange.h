// Turning the engine's view of a custom-scheme request into our HttpRequest,
// and our HttpResponse into what the engine's response factory takes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/http.h"
#include "base/result.h"

namespace orvix::host {

// The raw parts read from the engine (UTF-8); the URL is already rewritten.
struct RawSchemeRequest {
  std::string method;
  std::string url;
  std::vector<HttpHeader> headers;
  std::string body;
};

// Fails with a short description on an invalid method, header name or header
// value, as an HTTP library would; the text becomes a 400 answer's headers.
Result<HttpRequest> build_scheme_request(RawSchemeRequest raw);

bool is_http_token(std::string_view text);
bool is_valid_header_value(std::string_view value);

// Standard reason phrase of `status`, or "OK" for codes without one.
std::string_view reason_phrase(int status);

// "name: value\n" for each header whose value is visible ASCII (tabs and
// spaces included); others are dropped because the engine reads the block as
// text.
std::string header_block(const HttpHeaders& headers);

// What the engine is handed for a response.
struct EngineResponse {
  int status = 200;
  std::string reason;
  std::string headers;
  std::string body;
};

EngineResponse engine_response(const HttpResponse& response);

// The answer used when a request cannot be built or a response is refused.
EngineResponse bad_request(std::string_view error_text);

// The answer to a request whose body is larger than the shell reads.
EngineResponse payload_too_large();

}  // namespace orvix::host
