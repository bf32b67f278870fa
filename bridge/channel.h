// The request channel: the "ipc" custom-scheme handler through which page
// scripts send bridge requests as HTTP POSTs.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/http.h"
#include "base/result.h"
#include "bridge/invoke.h"

namespace orvix::bridge {

// Called at most once per request, possibly on another thread than the one
// that handed the request over.
using HttpResponder = std::function<void(HttpResponse)>;

// The command a request URL names: its path without the leading "/",
// percent-decoded, invalid UTF-8 replaced with U+FFFD; query and fragment
// play no part. Fails with "invalid request URL" when the URL cannot be read.
Result<std::string> channel_command_name(std::string_view request_url);

// The parse chain of a POST, stopping at the first failure; the error text is
// what the page receives as the body of a 500 answer.
Result<InvokeRequest> parse_channel_request(const HttpRequest& request);

// The HTTP form of a command's answer.
HttpResponse channel_response(InvokeResponse response);

// Answers one channel request. `webview` is the web view that made it, or
// nothing when that web view is already gone. A request with the wrong invoke
// key is never answered: false then, true when an answer comes.
bool handle_channel_request(const BridgeServices& services,
                            const std::optional<WebviewRef>& webview, const HttpRequest& request,
                            const HttpResponder& respond);

// The same for callers that answer on the spot: the answer, or nothing when
// the request goes unanswered. Dispatch answers before returning in this
// program (no command runs); a caller that lets commands answer later must
// use handle_channel_request.
std::optional<HttpResponse> answer_channel_request(const BridgeServices& services,
                                                   const std::optional<WebviewRef>& webview,
                                                   const HttpRequest& request);

}  // namespace orvix::bridge
