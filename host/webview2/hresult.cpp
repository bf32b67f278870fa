#include "host/webview2/hresult.h"

#include "host/engine/missing_runtime.h"

namespace orvix::host::webview2 {

Error webview2_failure(HRESULT hr) { return Error{webview2_error(hresult_text(hr))}; }

}  // namespace orvix::host::webview2
