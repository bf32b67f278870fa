// One planned setting applied through the settings interface that offers it.
#pragma once

#include "host/engine/settings_plan.h"
#include "host/webview2/abi.h"
#include "host/win32/com_ptr.h"

namespace orvix::host::webview2 {

// S_OK without a call when the runtime lacks the interface version.
HRESULT apply_setting(const ComPtr<ICoreWebView2Settings>& settings, const SettingCall& call);

}  // namespace orvix::host::webview2
