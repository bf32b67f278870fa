#include "host/gtk/scheme_requests.h"

#include <libsoup/soup.h>

#include <memory>
#include <set>
#include <thread>

#include "host/engine/scheme_exchange.h"
#include "host/gtk/gobject_ptr.h"
#include "host/gtk/signal_guard.h"

namespace orvix::host::gtk {
namespace {

// The shell reads request bodies on the main loop, so it stops at this size,
// as the Windows shell does.
constexpr size_t kMaxBody = size_t{64} << 20;

constexpr char kRoutingKey[] = "orvix-scheme-routing";

// Shared by the responder's copies; the last one gives the reference back.
using Request = std::shared_ptr<GObjectPtr<WebKitURISchemeRequest>>;

void finish(const Request& request, const EngineResponse& answer) {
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
    block = end == std::string_view::npos ? std::string_view() : block.substr(end + 1);
    const size_t colon = line.find(": ");
    if (colon == std::string_view::npos) continue;
    const std::string name(line.substr(0, colon));
    const std::string value(line.substr(colon + 2));
    soup_message_headers_append(headers, name.c_str(), value.c_str());
    if (g_ascii_strcasecmp(name.c_str(), "Content-Type") == 0) {
      webkit_uri_scheme_response_set_content_type(response.get(), value.c_str());
    }
  }
  // The response takes the headers over.
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request->get(), response.get());
}

struct PendingAnswer {
  Request request;
  HttpResponse response;
};

// Answers from other threads wait for the main loop, which owns the engine.
Responder responder_for(Request request) {
  const std::thread::id main = std::this_thread::get_id();
  return [request, main](HttpResponse response) {
    if (std::this_thread::get_id() == main) {
      finish(request, engine_response(response));
      return;
    }
    auto* pending = new PendingAnswer{request, std::move(response)};
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          guarded_void([data] {
            auto* answer = static_cast<PendingAnswer*>(data);
            finish(answer->request, engine_response(answer->response));
          });
          return G_SOURCE_REMOVE;
        },
        pending, [](gpointer data) { delete static_cast<PendingAnswer*>(data); });
  };
}

// The body, or nothing when it is larger than the shell reads.
std::optional<std::string> read_body(WebKitURISchemeRequest* request) {
  std::string body;
  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
  if (!stream) return body;
  GObjectPtr<GInputStream> owned = GObjectPtr<GInputStream>::adopt(stream);
  char chunk[16384];
  for (;;) {
    const gssize read = g_input_stream_read(stream, chunk, sizeof chunk, nullptr, nullptr);
    if (read <= 0) break;
    body.append(chunk, static_cast<size_t>(read));
    if (body.size() > kMaxBody) return std::nullopt;
  }
  return body;
}

RawSchemeRequest raw_request(WebKitURISchemeRequest* request) {
  RawSchemeRequest raw;
  const char* method = webkit_uri_scheme_request_get_http_method(request);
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

void on_scheme_request(WebKitURISchemeRequest* request, gpointer) {
  guarded_void([request] {
    Request owned = std::make_shared<GObjectPtr<WebKitURISchemeRequest>>(
        GObjectPtr<WebKitURISchemeRequest>::share(request));
    WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
    auto* routing =
        view ? static_cast<SchemeRouting*>(g_object_get_data(G_OBJECT(view), kRoutingKey))
             : nullptr;
    const std::string scheme = webkit_uri_scheme_request_get_scheme(request);
    const CustomScheme* target = nullptr;
    if (routing) {
      for (const auto& s : routing->schemes) {
        if (s.name == scheme) target = &s;
      }
    }
    if (!target) {
      // A web view of this context that serves no such scheme.
      finish(owned, bad_request("no handler for this scheme"));
      return;
    }
    RawSchemeRequest raw = raw_request(request);
    auto body = read_body(request);
    if (!body) {
      finish(owned, payload_too_large());
      return;
    }
    raw.body = std::move(*body);
    auto built = build_scheme_request(std::move(raw));
    if (!built) {
      finish(owned, bad_request(built.error()));
      return;
    }
    target->handler(routing->label, std::move(*built), responder_for(owned));
  });
}

}  // namespace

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

void route_web_view(WebKitWebView* view, SchemeRouting routing) {
  g_object_set_data_full(G_OBJECT(view), kRoutingKey, new SchemeRouting(std::move(routing)),
                         [](gpointer data) { delete static_cast<SchemeRouting*>(data); });
}

}  // namespace orvix::host::gtk
