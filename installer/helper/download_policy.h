// Which addresses the setup helper may fetch the web engine runtime's
// bootstrapper from. The bootstrapper is run after download, so a download
// that could have been tampered with on the way must never reach that point:
// only https, except plain http on this machine's loopback interface, which
// the installer tests serve a stand-in from.
#pragma once

#include <string_view>

#include "base/result.h"
#include "base/url.h"

namespace orvix::installer {

// "localhost", any 127.x.y.z in dotted-decimal form, or "[::1]".
bool is_loopback_host(std::string_view host);

// The configured address: an absolute https URL, or an http URL on a loopback
// host. Anything else (another scheme, credentials in the URL) is refused.
Result<Url> check_download_address(std::string_view text);

// One redirect hop, from `from` (already allowed) to the Location `to`, which
// may be relative. Allowed when the target is https; an http target only when
// the whole chain started on loopback http and stays on loopback, so a remote
// server can never steer the download to plain http.
Result<Url> check_redirect(const Url& configured, const Url& from, std::string_view to);

// Redirects followed before the download is given up as a loop.
inline constexpr int kMaxRedirects = 10;

}  // namespace orvix::installer
