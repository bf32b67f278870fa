#include "host/webview2/scheme_requests.h"

#include <shlwapi.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "base/text.h"
#include "host/engine/custom_scheme.h"
#include "host/engine/scheme_exchange.h"
#include "host/webview2/co_string.h"
#include "host/webview2/hresult.h"

namespace orvix::host::webview2 {
namespace {

// Reads grow the body in steps of this size, up to the cap.
constexpr size_t kBodyStep = 64 * 1024;

std::vector<HttpHeader> read_headers(ICoreWebView2WebResourceRequest* request) {
  std::vector<HttpHeader> headers;
  ComPtr<ICoreWebView2HttpRequestHeaders> collection;
  if (FAILED(request->get_Headers(collection.put())) || !collection) return headers;
  ComPtr<ICoreWebView2HttpHeadersCollectionIterator> it;
  if (FAILED(collection->GetIterator(it.put())) || !it) return headers;
  BOOL has_current = FALSE;
  while (SUCCEEDED(it->get_HasCurrentHeader(&has_current)) && has_current) {
    LPWSTR name = nullptr;
    LPWSTR value = nullptr;
    if (SUCCEEDED(it->GetCurrentHeader(&name, &value))) {
      headers.push_back({take_co_string(name), take_co_string(value)});
    }
    BOOL has_next = FALSE;
    if (FAILED(it->MoveNext(&has_next)) || !has_next) break;
  }
  return headers;
}

// The whole body, read straight into one growing buffer; unset when it runs
// past kMaxRequestBody (reading stops there).
std::optional<std::string> read_body(ICoreWebView2WebResourceRequest* request) {
  std::string body;
  ComPtr<IStream> content;
  if (FAILED(request->get_Content(content.put())) || !content) return body;
  size_t size = 0;
  for (;;) {
    if (size > kMaxRequestBody) return std::nullopt;
    // One byte past the cap tells a body of exactly the cap from a longer one.
    const size_t room = std::min(kBodyStep, kMaxRequestBody + 1 - size);
    body.resize(size + room);
    ULONG read = 0;
    const HRESULT hr = content->Read(body.data() + size, static_cast<ULONG>(room), &read);
    if (FAILED(hr) || read == 0) break;
    size += read;
  }
  body.resize(size);
  return body;
}

ComPtr<IStream> memory_stream(const std::string& bytes) {
  if (bytes.empty()) return nullptr;
  return ComPtr<IStream>::adopt(SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()),
                                                  static_cast<UINT>(bytes.size())));
}

// Sets the engine's response; a response the engine refuses to build becomes
// a 400 carrying the refusal.
void set_response(ICoreWebView2Environment* environment,
                  ICoreWebView2WebResourceRequestedEventArgs* args, const EngineResponse& answer) {
  ComPtr<ICoreWebView2WebResourceResponse> response;
  ComPtr<IStream> body = memory_stream(answer.body);
  HRESULT hr = environment->CreateWebResourceResponse(
      body.get(), answer.status, widen(answer.reason).c_str(), widen(answer.headers).c_str(),
      response.put());
  if (FAILED(hr)) {
    const EngineResponse fallback = bad_request(hresult_text(hr));
    hr = environment->CreateWebResourceResponse(nullptr, fallback.status,
                                                widen(fallback.reason).c_str(),
                                                widen(fallback.headers).c_str(), response.put());
    if (FAILED(hr)) return;
  }
  args->put_Response(response.get());
}

// What the answering thread and the UI thread share about one request:
// nothing of the engine's, so it may be released anywhere.
struct Ticket {
  std::atomic<bool> answered{false};
  std::mutex lock;
  std::optional<std::string> refused_post;  // the error of a post that failed
};

}  // namespace

// The requests waiting for an answer. UI thread only: it holds the engine's
// event arguments and deferrals, which are used and released there, and
// nowhere else.
class OpenRequests {
 public:
  explicit OpenRequests(ComPtr<ICoreWebView2Environment> environment)
      : environment_(std::move(environment)) {}
  OpenRequests(const OpenRequests&) = delete;
  OpenRequests& operator=(const OpenRequests&) = delete;

  // The web view is going: requests never answered are completed, so that no
  // deferral is left behind.
  ~OpenRequests() {
    settle_refused_posts();
    for (auto& [id, request] : open_) request.deferral->Complete();
  }

  uint64_t add(ComPtr<ICoreWebView2WebResourceRequestedEventArgs> args,
               ComPtr<ICoreWebView2Deferral> deferral, std::shared_ptr<Ticket> ticket) {
    open_.emplace(++last_id_, Open{std::move(args), std::move(deferral), std::move(ticket)});
    return last_id_;
  }

  void answer(uint64_t id, const HttpResponse& response) {
    settle_refused_posts();
    auto found = open_.find(id);
    if (found == open_.end()) return;
    finish(found->second, engine_response(response));
    open_.erase(found);
  }

  // Requests whose answer another thread could not post get a 500 with the
  // post's error instead of waiting for ever.
  void settle_refused_posts() {
    for (auto it = open_.begin(); it != open_.end();) {
      std::optional<std::string> refused;
      {
        std::lock_guard guard(it->second.ticket->lock);
        refused = it->second.ticket->refused_post;
      }
      if (!refused) {
        ++it;
        continue;
      }
      HttpResponse failure{500, {{"Content-Type", "text/plain"}}, *refused};
      finish(it->second, engine_response(failure));
      it = open_.erase(it);
    }
  }

 private:
  struct Open {
    ComPtr<ICoreWebView2WebResourceRequestedEventArgs> args;
    ComPtr<ICoreWebView2Deferral> deferral;
    std::shared_ptr<Ticket> ticket;
  };

  void finish(Open& request, const EngineResponse& response) {
    set_response(environment_.get(), request.args.get(), response);
    request.deferral->Complete();
  }

  ComPtr<ICoreWebView2Environment> environment_;
  std::map<uint64_t, Open> open_;
  uint64_t last_id_ = 0;
};

namespace {

Responder make_responder(const SchemeRouting& routing, uint64_t id,
                         std::shared_ptr<Ticket> ticket) {
  // Only what may be released on any thread: the open request itself stays
  // with the UI thread, reached through a weak reference that is only ever
  // locked there.
  std::weak_ptr<OpenRequests> open = routing.open;
  return [open, id, ticket, deferred_work = routing.deferred_work,
          ui_thread = std::this_thread::get_id()](HttpResponse response) -> Status {
    if (ticket->answered.exchange(true)) return ok_status();
    if (std::this_thread::get_id() == ui_thread) {
      if (auto requests = open.lock()) requests->answer(id, response);
      return ok_status();
    }
    Status posted = deferred_work->post([open, id, response = std::move(response)] {
      if (auto requests = open.lock()) requests->answer(id, response);
    });
    if (!posted) {
      std::lock_guard guard(ticket->lock);
      ticket->refused_post = posted.error();
    }
    return posted;
  };
}

}  // namespace

std::shared_ptr<SchemeRouting> make_scheme_routing(std::string webview_label, std::string protocol,
                                                   std::vector<CustomScheme> schemes,
                                                   std::shared_ptr<DeferredWork> deferred_work,
                                                   ComPtr<ICoreWebView2Environment> environment) {
  auto open = std::make_shared<OpenRequests>(environment);
  return std::make_shared<SchemeRouting>(
      SchemeRouting{std::move(webview_label), std::move(protocol), std::move(schemes),
                    std::move(deferred_work), std::move(environment), std::move(open)});
}

HRESULT route_scheme_request(const SchemeRouting& routing,
                             ICoreWebView2WebResourceRequestedEventArgs* args) {
  routing.open->settle_refused_posts();
  ComPtr<ICoreWebView2WebResourceRequest> request;
  HRESULT hr = args->get_Request(request.put());
  if (FAILED(hr)) return hr;
  LPWSTR uri = nullptr;
  hr = request->get_Uri(&uri);
  if (FAILED(hr)) return hr;
  const std::string url = take_co_string(uri);
  std::vector<std::string> names;
  for (const auto& scheme : routing.schemes) names.push_back(scheme.name);
  const auto match = match_scheme(url, routing.protocol, names);
  if (!match) return S_OK;
  const CustomScheme& scheme = routing.schemes[*match];

  LPWSTR method = nullptr;
  hr = request->get_Method(&method);
  if (FAILED(hr)) return hr;
  RawSchemeRequest raw{take_co_string(method),
                       rewrite_request_url(url, routing.protocol, scheme.name),
                       read_headers(request.get()),
                       {}};
  auto body = read_body(request.get());
  if (!body) {
    set_response(routing.environment.get(), args, payload_too_large());
    return S_OK;
  }
  raw.body = std::move(*body);
  auto built = build_scheme_request(std::move(raw));
  if (!built) {
    set_response(routing.environment.get(), args, bad_request(built.error()));
    return S_OK;
  }
  ComPtr<ICoreWebView2Deferral> deferral;
  hr = args->GetDeferral(deferral.put());
  if (FAILED(hr)) return hr;
  auto ticket = std::make_shared<Ticket>();
  const uint64_t id = routing.open->add(
      ComPtr<ICoreWebView2WebResourceRequestedEventArgs>::share(args), std::move(deferral), ticket);
  scheme.handler(routing.webview_label, std::move(*built),
                 make_responder(routing, id, std::move(ticket)));
  return S_OK;
}

}  // namespace orvix::host::webview2
