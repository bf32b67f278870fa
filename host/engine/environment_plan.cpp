/*
 * Builds the loader's environment plan: the browser argument string from the options (a failure
 * there becomes this call's error), the locale buffer's text, and two options copied over.
 */
#include "host/engine/environment_plan.h"

#include "host/engine/browser_arguments.h"

namespace orvix::host {

Result<EnvironmentPlan> environment_plan(const WebViewOptions& options,
                                         std::u16string_view locale_buffer) {
  auto args = browser_arguments(options);
  if (!args) return Error{args.error()};
  // When the buffer holds no NUL, find gives npos and substr(0, npos) keeps the whole buffer; a
  // NUL at the start gives an empty language.
  const size_t nul = locale_buffer.find(u'\0');
  return EnvironmentPlan{std::move(*args), std::u16string(locale_buffer.substr(0, nul)),
                         options.browser_extensions_enabled, options.scroll_bar_style};
}

}  // namespace orvix::host
