#include "host/engine/web_view_decisions.h"

namespace orvix::host {

bool allow_navigation(std::string_view url, const std::vector<NavigationHook>& hooks) {
  for (const auto& hook : hooks) {
    if (hook && !hook(url)) return false;
  }
  return true;
}

DownloadDecision decide_download(const DownloadRequest& request, const DownloadHook& hook) {
  if (!hook) return {true, request.proposed_path};
  return hook(request);
}

}  // namespace orvix::host
