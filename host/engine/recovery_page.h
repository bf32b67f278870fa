// The client's own page for a view left without the site: the page's
// process ended twice in a row, or the site could not be loaded. One
// template, embedded at build time, in the user's language; the page
// follows the desktop's theme through prefers-color-scheme and its button
// reloads the site by itself, so it needs nothing of the bridge.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/engine/engine_languages.h"

namespace orvix::host {

enum class RecoveryKind {
  kPageCrashed,      // the page's process crashed, also after a reload
  kPageOutOfMemory,  // the engine ended it at its memory limit
  kUnreachable,      // the site did not answer
  kCertificate,      // the site's certificate was refused
};

// Why a certificate was refused, as the TLS library reports it.
enum class CertificateProblem {
  kUnknownIssuer,
  kWrongHost,
  kNotYetValid,
  kExpired,
  kRevoked,
  kInsecure,
  kOther
};

// Text made safe to stand in HTML text and in quoted attribute values.
std::string html_escape(std::string_view text);

// The certificate's problems in words, for the page's detail line.
std::string certificate_detail(const std::vector<CertificateProblem>& problems,
                               UiLanguage language);

// The page: the template with its {{…}} slots filled, each value escaped.
// `detail` is outside text (an error message), shown as it is.
std::string recovery_page(RecoveryKind kind, UiLanguage language, std::string_view detail);

// The embedded template (recovery_page.html).
std::string_view recovery_page_template();

// The template's slots filled from `values` in one pass, each value escaped;
// a slot without a value, or a "{{" without "}}", stays as it is.
std::string fill_template(std::string_view page,
                          const std::vector<std::pair<std::string_view, std::string_view>>& values);

}  // namespace orvix::host
