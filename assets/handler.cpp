#include "assets/handler.h"

#include "assets/asset_key.h"
#include "assets/resolve.h"

namespace orvix::assets {

struct ApplicationOriginHandler::State {
  std::string window_origin;
  const AssetTable& table;
  CspSettings csp;
  std::string request_origin;  // as request URLs reach this handler

  HttpResponse handle(const HttpRequest& request) const {
    Result<Asset> asset = resolve_asset(table, csp, request_path(request.url, request_origin));
    HttpResponse response;
    if (!asset) {
      response.status = 500;
      response.headers.set("Content-Type", "text/plain");
      response.headers.set("Access-Control-Allow-Origin", window_origin);
      response.body = asset.error();
      return response;
    }
    response.status = 200;
    response.headers.set("Access-Control-Allow-Origin", window_origin);
    response.headers.set("Content-Type", asset->mime_type);
    if (asset->csp_header) response.headers.set("Content-Security-Policy", *asset->csp_header);
    response.body = std::move(asset->bytes);
    return response;
  }
};

ApplicationOriginHandler::ApplicationOriginHandler(std::string window_origin,
                                                   const AssetTable& table, CspSettings csp,
                                                   std::string request_origin)
    : state_(std::make_shared<const State>(
          State{std::move(window_origin), table, std::move(csp), std::move(request_origin)})) {}

HttpResponse ApplicationOriginHandler::handle(const HttpRequest& request) const {
  return state_->handle(request);
}

void ApplicationOriginHandler::handle_async(HttpRequest request, Responder respond,
                                            WorkerPool& pool) const {
  pool.submit([state = state_, request = std::move(request), respond = std::move(respond)] {
    respond(state->handle(request));
  });
}

const std::string& ApplicationOriginHandler::window_origin() const { return state_->window_origin; }

}  // namespace orvix::assets
