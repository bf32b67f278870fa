#include "host/gtk/page_recovery.h"

#include <string>
#include <vector>

#include "host/engine/recovery_decisions.h"
#include "host/engine/recovery_page.h"
#include "host/gtk/gobject_ptr.h"
#include "host/gtk/signal_guard.h"

namespace orvix::host::gtk {
namespace {

constexpr char kStateKey[] = "orvix-page-recovery";

// What the handlers keep between signals; freed with the view.
struct Recovery {
  WebKitWebView* view = nullptr;
  UiLanguage language = UiLanguage::English;
  PageEnds ends;
  // The site that failed to load while the client's page stands in for it,
  // and how often in a row; empty while a page of the site is shown.
  std::string failed_uri;
  unsigned failures = 0;
  bool retries_by_itself = false;
  AttachedSource retry;
  // The client's page was asked for and has not committed yet.
  bool own_page_pending = false;
};

Recovery* state_of(WebKitWebView* view) {
  return static_cast<Recovery*>(g_object_get_data(G_OBJECT(view), kStateKey));
}

// The client's page in place of `uri`: it takes the site's address, so its
// button reloads the site and the history keeps one entry for it.
void show_own_page(Recovery& state, RecoveryKind kind, const std::string& detail,
                   const std::string& uri) {
  state.own_page_pending = true;
  const std::string page = recovery_page(kind, state.language, detail);
  webkit_web_view_load_alternate_html(state.view, page.c_str(), uri.c_str(), uri.c_str());
}

// A load the shell starts replaces the client's page before it commits.
void load_again(Recovery& state) {
  state.own_page_pending = false;
  webkit_web_view_load_uri(state.view, state.failed_uri.c_str());
}

void retry_now(Recovery& state) {
  state.retry.reset();
  if (!state.failed_uri.empty()) load_again(state);
}

gboolean on_retry_due(gpointer data) {
  return guarded(G_SOURCE_REMOVE, [&] {
    auto& state = *static_cast<Recovery*>(data);
    // The source ends with this call.
    const AttachedSource done = std::move(state.retry);
    if (!state.failed_uri.empty()) load_again(state);
    return G_SOURCE_REMOVE;
  });
}

void schedule_retry(Recovery& state) {
  state.retry.reset();
  GSource* source =
      g_timeout_source_new_seconds(static_cast<guint>(retry_delay(state.failures).count()));
  g_source_set_callback(source, on_retry_due, &state, nullptr);
  g_source_attach(source, nullptr);
  state.retry = AttachedSource(source);
}

void fail_load(Recovery& state, const std::string& uri, RecoveryKind kind,
               const std::string& detail, bool retries_by_itself) {
  state.failed_uri = uri;
  ++state.failures;
  state.retries_by_itself = retries_by_itself;
  show_own_page(state, kind, detail, uri);
  if (retries_by_itself) {
    schedule_retry(state);
  } else {
    state.retry.reset();
  }
}

LoadErrorDomain domain_of(const GError* error) {
  if (error->domain == WEBKIT_NETWORK_ERROR) return LoadErrorDomain::kNetwork;
  if (error->domain == WEBKIT_POLICY_ERROR) return LoadErrorDomain::kPolicy;
  if (error->domain == WEBKIT_PLUGIN_ERROR) return LoadErrorDomain::kPlugin;
  if (error->domain == WEBKIT_DOWNLOAD_ERROR) return LoadErrorDomain::kDownload;
  return LoadErrorDomain::kOther;
}

std::vector<CertificateProblem> problems_of(GTlsCertificateFlags flags) {
  const std::pair<GTlsCertificateFlags, CertificateProblem> known[] = {
      {G_TLS_CERTIFICATE_UNKNOWN_CA, CertificateProblem::kUnknownIssuer},
      {G_TLS_CERTIFICATE_BAD_IDENTITY, CertificateProblem::kWrongHost},
      {G_TLS_CERTIFICATE_NOT_ACTIVATED, CertificateProblem::kNotYetValid},
      {G_TLS_CERTIFICATE_EXPIRED, CertificateProblem::kExpired},
      {G_TLS_CERTIFICATE_REVOKED, CertificateProblem::kRevoked},
      {G_TLS_CERTIFICATE_INSECURE, CertificateProblem::kInsecure},
      {G_TLS_CERTIFICATE_GENERIC_ERROR, CertificateProblem::kOther},
  };
  std::vector<CertificateProblem> problems;
  for (const auto& [flag, problem] : known) {
    if (flags & flag) problems.push_back(problem);
  }
  return problems;
}

gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data) {
  return guarded(FALSE, [&]() -> gboolean {
    auto& state = *static_cast<Recovery*>(data);
    if (!failure_shows_page(domain_of(error), error->code)) return FALSE;
    fail_load(state, uri ? uri : "", RecoveryKind::kUnreachable, error->message, true);
    return TRUE;
  });
}

// Fails closed: the page says why, and nothing offers a way past the
// certificate. It is not retried by itself either: a certificate the site
// did not present is no outage that passes.
gboolean on_tls_failed(WebKitWebView*, gchar* uri, GTlsCertificate*, GTlsCertificateFlags errors,
                       gpointer data) {
  return guarded(FALSE, [&]() -> gboolean {
    auto& state = *static_cast<Recovery*>(data);
    fail_load(state, uri ? uri : "", RecoveryKind::kCertificate,
              certificate_detail(problems_of(errors), state.language), false);
    return TRUE;
  });
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  guarded_void([&] {
    auto& state = *static_cast<Recovery*>(data);
    if (event != WEBKIT_LOAD_COMMITTED) return;
    if (state.own_page_pending) {
      state.own_page_pending = false;
      return;
    }
    // A page of the site came: nothing is left to retry.
    state.failed_uri.clear();
    state.failures = 0;
    state.retry.reset();
  });
}

void on_process_ended(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                      gpointer data) {
  guarded_void([&] {
    auto& state = *static_cast<Recovery*>(data);
    // The shell ends it only when it means to.
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
    const auto decision = after_page_end(state.ends, RecoveryClock::now());
    state.ends = decision.next;
    if (decision.step == PageEndStep::kReload) {
      state.own_page_pending = false;
      webkit_web_view_reload(view);
      return;
    }
    const char* uri = webkit_web_view_get_uri(view);
    show_own_page(state,
                  reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT
                      ? RecoveryKind::kPageOutOfMemory
                      : RecoveryKind::kPageCrashed,
                  "", uri ? uri : "");
  });
}

void on_network_changed(GNetworkMonitor*, gboolean available, gpointer data) {
  guarded_void([&] {
    Recovery* state = state_of(WEBKIT_WEB_VIEW(data));
    if (available && state && state->retries_by_itself) retry_now(*state);
  });
}

}  // namespace

void recover_pages(WebKitWebView* view, UiLanguage language) {
  auto* state = new Recovery{};
  state->view = view;
  state->language = language;
  g_object_set_data_full(G_OBJECT(view), kStateKey, state,
                         [](gpointer data) { delete static_cast<Recovery*>(data); });
  g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), state);
  g_signal_connect(view, "load-failed-with-tls-errors", G_CALLBACK(on_tls_failed), state);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), state);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_process_ended), state);
  // The monitor outlives the view; the connection ends with the view.
  g_signal_connect_object(g_network_monitor_get_default(), "network-changed",
                          G_CALLBACK(on_network_changed), view, GConnectFlags(0));
}

}  // namespace orvix::host::gtk
