// How custom schemes are reached: the engine only intercepts ordinary
// http(s) URLs, so "ipc://localhost/x" travels as "http://ipc.localhost/x"
// and is rewritten back before a handler sees it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/form.h"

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

// The web view layer's routing in the platform's form: the index of the
// registered scheme whose handler receives a request the engine reports for
// `uri`, and the URL that handler is given. Windows form: the
// "<protocol>://<name>." prefix (match_scheme), rewritten to "<name>://"
// (rewrite_request_url). Linux form: the engine routes by the URL's own
// scheme ("<name>:", ASCII case-insensitive) and hands the URL over as it is.
std::optional<size_t> route_scheme_request(const platform::PlatformForm& form, std::string_view uri,
                                           bool use_https_scheme,
                                           const std::vector<std::string>& names);
std::string handed_over_url(const platform::PlatformForm& form, std::string_view uri,
                            bool use_https_scheme, std::string_view name);

// A start URL in a registered scheme ("ipc://x") becomes "<protocol>://ipc.x"
// so it reaches the filter; any other URL stays as it is.
std::string rewrite_start_url(std::string_view url, std::string_view protocol,
                              const std::vector<std::string>& names);

}  // namespace orvix::host
