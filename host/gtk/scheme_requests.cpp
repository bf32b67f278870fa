/*
 * Serves custom URI schemes for WebKit. register_schemes installs one handler per scheme name on a
 * context, and route_web_view attaches to each view a Routed record of its handlers and its set of
 * open requests. Each request is found through its view, read with its body, built, and passed to
 * the scheme's handler with a responder; the WebKitRequest wrapper finishes WebKit's request with
 * the handler's answer, or fails it when dropped unanswered. Once a view is destroyed its open set
 * is dropped, and its later requests get a bad request.
 */
#include "host/gtk/scheme_requests.h"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <memory>
#include <optional>

#include "host/engine/scheme_exchange.h"
#include "host/gtk/gobject_ptr.h"
#include "host/gtk/scheme_body.h"
#include "host/gtk/signal_guard.h"

namespace orvix::host::gtk {
namespace {

constexpr char kRoutingKey[] = "orvix-scheme-routing";

// The whole body goes in a memory stream of its exact length; `answer.headers` is a block of
// "Name: value" lines split on newlines.
void finish(WebKitURISchemeRequest* request, const EngineResponse& answer) {
  const GBytesPtr bytes(g_bytes_new(answer.body.data(), answer.body.size()));
  GObjectPtr<GInputStream> stream =
      GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
  GObjectPtr<WebKitURISchemeResponse> response = GObjectPtr<WebKitURISchemeResponse>::adopt(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(answer.body.size())));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(answer.status),
                                        answer.reason.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  std::string_view block = answer.headers;
  while (!block.empty()) {
    const size_t end = block.find('\n');
    const std::string_view line = block.substr(0, end);
    // The last line, or a trailing newline, leaves the block empty and ends the loop.
    block = end == std::string_view::npos ? std::string_view() : block.substr(end + 1);
    const size_t colon = line.find(": ");
    // A line without ": " is skipped: "X: 1\nbad\nY: 2" appends only X and Y.
    if (colon == std::string_view::npos) continue;
    const std::string name(line.substr(0, colon));
    const std::string value(line.substr(colon + 2));
    soup_message_headers_append(headers, name.c_str(), value.c_str());
    // Content-Type is both kept as a header and set as the response's own content type.
    if (g_ascii_strcasecmp(name.c_str(), "Content-Type") == 0) {
      webkit_uri_scheme_response_set_content_type(response.get(), value.c_str());
    }
  }
  // The response takes the headers over.
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

RawSchemeRequest raw_request(WebKitURISchemeRequest* request) {
  RawSchemeRequest raw;
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  // WebKit may give no method; such a request counts as GET.
  raw.method = method ? method : "GET";
  raw.url = webkit_uri_scheme_request_get_uri(request);
  if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request)) {
    soup_message_headers_foreach(
        headers,
        [](const char* name, const char* value, gpointer data) {
          static_cast<std::vector<HttpHeader>*>(data)->push_back({name, value});
        },
        &raw.headers);
  }
  return raw;
}

// What a web view's requests are routed by, and the requests it has open.
struct Routed {
  // Its label is passed to every handler call; its schemes are searched by name.
  SchemeRouting routing;
  // Reset when the view is destroyed; a null set makes every later request of the view fail with a
  // bad request.
  std::shared_ptr<OpenSchemeRequests> open;
};

// WebKit's request while it waits for its answer, on the main thread.
class WebKitRequest final : public EngineRequest {
 public:
  // Holds its own reference to WebKit's request, so the request stays valid until answered.
  explicit WebKitRequest(GObjectPtr<WebKitURISchemeRequest> request)
      : request_(std::move(request)) {}
  // Never answered (withheld, or its web view went first): failed, so that
  // WebKit does not keep the load waiting.
  ~WebKitRequest() override {
    if (!request_) return;
    const GErrorPtr error(
        g_error_new_literal(G_IO_ERROR, G_IO_ERROR_CANCELLED, "the web view is gone"));
    webkit_uri_scheme_request_finish_error(request_.get(), error.get());
  }
  void answer(const HttpResponse& response) override {
    finish(request_.get(), engine_response(response));
    // Clearing the reference marks the request answered, so the destructor leaves it alone.
    request_.reset();
  }

 private:
  GObjectPtr<WebKitURISchemeRequest> request_;
};

// A linear search; with duplicate names the first scheme wins.
const CustomScheme* scheme_named(const Routed& routed, const std::string& name) {
  for (const auto& scheme : routed.routing.schemes) {
    if (scheme.name == name) return &scheme;
  }
  return nullptr;
}

void on_scheme_request(WebKitURISchemeRequest* request, gpointer) {
  guarded_void([request] {
    WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
    auto* routed =
        view ? static_cast<Routed*>(g_object_get_data(G_OBJECT(view), kRoutingKey)) : nullptr;
    const CustomScheme* target =
        routed && routed->open
            ? scheme_named(*routed, webkit_uri_scheme_request_get_scheme(request))
            : nullptr;
    if (!target) {
      // A web view of this context that serves no such scheme, or is going.
      finish(request, bad_request("no handler for this scheme"));
      return;
    }
    // The checks run in order: an unreadable body stream, then a body past the cap, then a request
    // that cannot be built, each finishing the request before any handler sees it.
    RawSchemeRequest raw = raw_request(request);
    const GObjectPtr<GInputStream> stream =
        GObjectPtr<GInputStream>::adopt(webkit_uri_scheme_request_get_http_body(request));
    auto body = read_body_stream(stream.get());
    if (!body) {
      finish(request, bad_request(body.error()));
      return;
    }
    if (!*body) {
      finish(request, payload_too_large());
      return;
    }
    raw.body = std::move(**body);
    auto built = build_scheme_request(std::move(raw));
    if (!built) {
      finish(request, bad_request(built.error()));
      return;
    }
    // The wrapper is handed to the open set, which gives back the responder the handler answers
    // through.
    SchemeResponder respond = routed->open->open(
        std::make_unique<WebKitRequest>(GObjectPtr<WebKitURISchemeRequest>::share(request)));
    target->handler(routed->routing.label, std::move(*built), std::move(respond));
  });
}

// The web view is going: its open requests are failed now, on the main
// thread, rather than when the last reference to the view is dropped.
void on_view_destroyed(GtkWidget*, gpointer data) {
  guarded_void([data] { static_cast<Routed*>(data)->open.reset(); });
}

}  // namespace

// A marker per scheme name in the context's data makes each name register at most once per
// context, however often this is called.
void register_schemes(WebKitWebContext* context, const std::vector<std::string>& names) {
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  for (const auto& name : names) {
    const std::string key = "orvix-scheme-" + name;
    if (g_object_get_data(G_OBJECT(context), key.c_str())) continue;
    g_object_set_data(G_OBJECT(context), key.c_str(), GINT_TO_POINTER(1));
    webkit_web_context_register_uri_scheme(context, name.c_str(), on_scheme_request, nullptr,
                                           nullptr);
    // Without these an https page's fetch to the scheme is blocked as mixed
    // content, or as a cross-origin request to a scheme without CORS.
    webkit_security_manager_register_uri_scheme_as_secure(security, name.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, name.c_str());
  }
}

// The queue pointer is copied out before `routing` is moved into Routed, since the open set's
// lambda still needs it after the move.
void route_web_view(WebKitWebView* view, SchemeRouting routing) {
  MainThreadQueue* queue = routing.main_thread;
  auto* routed = new Routed{std::move(routing),
                            OpenSchemeRequests::create([queue](std::function<void()> work) {
                              return queue->post(std::move(work));
                            })};
  g_object_set_data_full(G_OBJECT(view), kRoutingKey, routed,
                         [](gpointer data) { delete static_cast<Routed*>(data); });
  // The Routed record itself is freed with the view's data; this handler only drops its open
  // requests earlier.
  g_signal_connect(view, "destroy", G_CALLBACK(on_view_destroyed), routed);
}

}  // namespace orvix::host::gtk
