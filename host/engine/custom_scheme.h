// How custom schemes are reached: the engine only intercepts ordinary
// http(s) URLs, so "ipc://localhost/x" travels as "http://ipc.localhost/x"
// and is rewritten back before a handler sees it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvix::host {

// "http", or "https" when the web view serves its schemes securely.
std::string_view scheme_protocol(bool use_https_scheme);

// The request filter pattern for one scheme: "http://ipc.*".
std::string scheme_filter(std::string_view protocol, std::string_view name);

// Index of the first scheme whose "<protocol>://<name>." prefixes `uri`.
std::optional<size_t> match_scheme(std::string_view uri, std::string_view protocol,
                                   const std::vector<std::string>& names);

// Replaces every "<protocol>://<name>." with "<name>://".
std::string rewrite_request_url(std::string_view uri, std::string_view protocol,
                                std::string_view name);

// A start URL in a registered scheme ("ipc://x") becomes "<protocol>://ipc.x"
// so it reaches the filter; any other URL stays as it is.
std::string rewrite_start_url(std::string_view url, std::string_view protocol,
                              const std::vector<std::string>& names);

}  // namespace orvix::host
