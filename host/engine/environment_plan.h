// The environment options the shell hands to the engine's loader.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"
#include "host/engine/web_view_options.h"

namespace orvix::host {

inline constexpr std::string_view kTargetCompatibleBrowserVersion = "143.0.3650.58";

struct EnvironmentPlan {
  std::string browser_arguments;
  std::u16string language;
  bool browser_extensions_enabled = false;
  ScrollBarStyle scroll_bar_style = ScrollBarStyle::kDefault;
};

// `locale_buffer` is the 32-unit buffer the system filled; the language is
// its text up to the first NUL.
Result<EnvironmentPlan> environment_plan(const WebViewOptions& options,
                                         std::u16string_view locale_buffer);

}  // namespace orvix::host
