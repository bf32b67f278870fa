#include "host/engine/browser_arguments.h"

#include "base/url.h"

namespace orvix::host {
namespace {

Result<std::string> proxy_argument(std::string_view proxy_url) {
  auto url = parse_url(proxy_url);
  if (!url || (url->scheme != "http" && url->scheme != "socks5")) {
    return Error{std::string(kInvalidProxyUrl)};
  }
  // A port equal to the scheme's default counts as not given, as URLs
  // normalise it away.
  std::string port = url->port ? std::to_string(*url->port) : std::string();
  return " --proxy-server=" + url->scheme + "://" + url->host + ":" + port;
}

}  // namespace

Result<std::string> browser_arguments(const WebViewOptions& options) {
  if (options.additional_browser_args) return *options.additional_browser_args;
  std::string args(kDefaultBrowserArguments);
  if (options.autoplay) args += kAutoplayArgument;
  if (options.proxy_url) {
    auto proxy = proxy_argument(*options.proxy_url);
    if (!proxy) return Error{proxy.error()};
    args += *proxy;
  }
  return args;
}

}  // namespace orvix::host
