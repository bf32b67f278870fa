// What a web view tells its shell, and the decisions the shell hands back:
// plain records with the engine's meanings and numbering, so the shell only
// wraps them in its event-argument objects.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/http.h"
#include "dev-runtimes/chromium/core/resource_filter.h"

namespace orvix::chromium {

// The engine's web error statuses, same numbering.
enum class WebErrorStatus : int {
  kUnknown = 0,
  kCertificateCommonNameIsIncorrect = 1,
  kCertificateExpired = 2,
  kClientCertificateContainsErrors = 3,
  kCertificateRevoked = 4,
  kCertificateIsInvalid = 5,
  kServerUnreachable = 6,
  kTimeout = 7,
  kErrorHttpInvalidServerResponse = 8,
  kConnectionAborted = 9,
  kConnectionReset = 10,
  kDisconnected = 11,
  kCannotConnect = 12,
  kHostNameNotResolved = 13,
  kOperationCanceled = 14,
  kRedirectFailed = 15,
  kUnexpectedError = 16,
  kValidAuthenticationCredentialsRequired = 17,
  kValidProxyAuthenticationRequired = 18,
};

// The status for a network error text ("net::ERR_NAME_NOT_RESOLVED").
WebErrorStatus web_error_status(std::string_view net_error);

// ---- Navigation (top-level document only) ----

struct NavigationStarting {
  uint64_t navigation_id = 0;  // the same through redirects
  std::string uri;
  bool is_user_initiated = false;
  bool is_redirected = false;
  HttpHeaders request_headers;
};
struct NavigationDecision {
  bool cancel = false;
};

struct ContentLoading {
  uint64_t navigation_id = 0;
  bool is_error_page = false;
};

struct SourceChanged {
  bool is_new_document = true;
};

struct NavigationCompleted {
  uint64_t navigation_id = 0;
  bool is_success = false;
  WebErrorStatus web_error_status = WebErrorStatus::kUnknown;
  int http_status_code = 0;  // 0 when no response arrived
};

// ---- Page messages ----

struct WebMessage {
  // The URL of the document that posted, taken from the frame the call came
  // from: never from the message.
  std::string source;
  std::string json;  // the message as JSON text
  // The message itself when it is a string (TryGetWebMessageAsString).
  std::optional<std::string> text;
};

// ---- Resource requests ----

struct ResourceRequest {
  uint64_t id = 0;  // names the request in respond/continue calls
  std::string uri;
  std::string method;
  HttpHeaders headers;
  std::string body;  // raw bytes; empty when none
  ResourceContext context = ResourceContext::kOther;
  uint32_t source_kind = kSourceDocument;
};

struct ResourceResponse {
  int status = 200;
  std::string reason;  // empty: the status code's standard phrase
  HttpHeaders headers;
  std::string body;
};

// Set `response` to answer at once, `defer` to answer later with
// Page::respond / Page::continue_request; neither lets the request go on.
struct ResourceDecision {
  std::optional<ResourceResponse> response;
  bool defer = false;
};

// ---- New windows ----

struct WindowFeatures {
  std::optional<int> left, top, width, height;
};
struct NewWindowRequest {
  std::string uri;
  bool is_user_initiated = false;
  WindowFeatures features;
};
// Handled: nothing opens and no target of the new window remains. Not
// handled: the engine's own new window (see Page's notes).
struct NewWindowDecision {
  bool handled = false;
};

// ---- Downloads ----

struct DownloadStarting {
  std::string id;  // names the download in later calls and events
  std::string uri;
  std::string mime_type;
  std::string suggested_name;  // as the browser derived it
  // The download folder the shell gave + the suggested name.
  std::string result_file_path;
};
// Cancel, or keep going to `result_file_path` (prefilled with the proposal).
// `defer`: decided later with Page::resolve_download.
struct DownloadDecision {
  bool cancel = false;
  bool handled = false;
  std::string result_file_path;
  bool defer = false;
};

enum class DownloadState { kInProgress = 0, kInterrupted = 1, kCompleted = 2 };

struct DownloadProgress {
  std::string id;
  DownloadState state = DownloadState::kInProgress;
  int64_t received_bytes = 0;
  int64_t total_bytes = 0;  // 0 when unknown
  // Completed: the file the browser wrote (in the staging folder, as the
  // browser sees it) and where the shell must move it.
  std::string staged_path;
  std::string result_file_path;
};

// ---- Script dialogs (alert, confirm, prompt, beforeunload) ----

struct ScriptDialog {
  std::string kind;  // "alert", "confirm", "prompt" or "beforeunload"
  std::string message;
  std::string default_text;
  std::string uri;
};
struct DialogDecision {
  bool accept = true;
  std::string text;
  bool defer = false;  // answered later with Page::resolve_dialog
};

// ---- Screencast ----

struct ScreencastFrame {
  int ack_id = 0;     // hand back with Page::ack_frame once painted
  std::string image;  // the encoded image bytes (JPEG or PNG)
  double offset_top = 0;
  double page_scale_factor = 1;
  double device_width = 0;  // CSS pixels
  double device_height = 0;
  double scroll_offset_x = 0;
  double scroll_offset_y = 0;
  double timestamp = 0;  // seconds
};

// ---- Process failures ----

enum class ProcessFailure {
  kRenderProcessExited,   // the page's renderer crashed or was killed
  kBrowserProcessExited,  // the connection to the browser ended
};

}  // namespace orvix::chromium
