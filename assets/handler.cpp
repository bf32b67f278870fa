#include "assets/handler.h"

#include "assets/asset_key.h"
#include "assets/resolve.h"

namespace orvix::assets {

struct ApplicationOriginHandler::State {
  std::string window_origin;
  const AssetTable& table;
  CspSettings csp;
  std::string request_origin;  // as request URLs reach this handler
  NonceSource next_nonce;

  HttpResponse handle(const HttpRequest& request) const {
    Result<Asset> asset =
        resolve_asset(table, csp, request_path(request.url, request_origin), next_nonce);
    if (!asset) return failure(asset.error());
    HttpResponse response;
    response.status = 200;
    response.headers.set("Access-Control-Allow-Origin", window_origin);
    response.headers.set("Content-Type", asset->mime_type);
    if (asset->csp_header) response.headers.set("Content-Security-Policy", *asset->csp_header);
    response.body = std::move(asset->bytes);
    return response;
  }

  HttpResponse failure(std::string text) const {
    HttpResponse response;
    response.status = 500;
    response.headers.set("Content-Type", "text/plain");
    response.headers.set("Access-Control-Allow-Origin", window_origin);
    response.body = std::move(text);
    return response;
  }
};

ApplicationOriginHandler::ApplicationOriginHandler(std::string window_origin,
                                                   const AssetTable& table, CspSettings csp,
                                                   std::string request_origin,
                                                   NonceSource next_nonce)
    : state_(std::make_shared<const State>(State{std::move(window_origin), table, std::move(csp),
                                                 std::move(request_origin),
                                                 std::move(next_nonce)})) {}

HttpResponse ApplicationOriginHandler::handle(const HttpRequest& request) const {
  return state_->handle(request);
}

void ApplicationOriginHandler::handle_async(HttpRequest request, Responder respond,
                                            WorkerPool& pool) const {
  pool.submit([state = state_, request = std::move(request), respond = std::move(respond)] {
    // The page's request must not stay pending because the work failed: it
    // is answered first, then the failure is reported by the worker.
    std::exception_ptr failed;
    HttpResponse response;
    try {
      response = state->handle(request);
    } catch (const std::exception& error) {
      failed = std::current_exception();
      response = state->failure(error.what());
    } catch (...) {
      failed = std::current_exception();
      response = state->failure("unknown error");
    }
    respond(std::move(response));
    if (failed) std::rethrow_exception(failed);
  });
}

const std::string& ApplicationOriginHandler::window_origin() const { return state_->window_origin; }

}  // namespace orvix::assets
