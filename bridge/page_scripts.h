// The bootstrap scripts every document in a web view receives, rendered from
// bridge/scripts/*.js with this process's values and listed in the order the
// web view layer installs them.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "platform/form.h"

namespace orvix::bridge {

// Installed ahead of every other script: the page's only way to post a text
// message to the shell, through the platform's posted-message call
// ("Object.defineProperty(window, 'ipc', { value: Object.freeze({ postMessage:
// s=> window.chrome.webview.postMessage(s) }) });" on Windows).
std::string ipc_object_script(const platform::PlatformForm& form);

struct BootstrapScript {
  std::string source;
  // Recorded for completeness; the web view layer installs every script as a
  // document-creation script and leaves frame handling to the engine.
  bool main_frame_only = true;
};

struct PageScriptSettings {
  std::string invoke_key;
  std::string window_label;
  std::string webview_label;
  bool use_https_scheme = false;
  bool freeze_prototype = false;
  std::string pattern = "brownfield";
};

// Script 0 (the ipc object), the marker, the request sender, the metadata,
// the core, then the plug-in scripts each wrapped in its own function: link
// interceptor, path constants, event-listener removal, drag regions. The
// platform's values (posted-message call, platform name, path separator and
// delimiter, custom-scheme URL form, whether the channel reads bodies) come
// from `form`; one set of script sources serves every form.
Result<std::vector<BootstrapScript>> bootstrap_scripts(const platform::PlatformForm& form,
                                                       const PageScriptSettings& settings);

// Replaces every "__orvix_<name>__" in `text` with values[name], in one pass:
// inserted values are never scanned again, so a label that happens to look
// like a placeholder stays as it is. A name without a value is an error, so a
// script can never ship with a hole in it.
Result<std::string> render_template(std::string_view text,
                                    const std::map<std::string, std::string, std::less<>>& values);

}  // namespace orvix::bridge
