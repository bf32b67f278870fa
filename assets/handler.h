// The application-origin handler: answers a web view's requests for the
// application origin from the asset table.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "assets/asset_table.h"
#include "assets/csp.h"
#include "base/http.h"
#include "base/random.h"
#include "base/worker_pool.h"

namespace orvix::assets {

class ApplicationOriginHandler {
 public:
  // One per web view. `window_origin` is that web view's, sent back in
  // "Access-Control-Allow-Origin"; `table` must outlive every request.
  // `request_origin` is the application origin in the form the web view layer
  // hands requests over: it rewrites every URL before a scheme handler sees
  // it ("http://velmora.localhost/x" arrives as "velmora://localhost/x"), so
  // the path is whatever follows that form. `next_nonce` fills the policy's
  // nonces (it may throw when its source fails).
  ApplicationOriginHandler(std::string window_origin, const AssetTable& table, CspSettings csp,
                           std::string request_origin,
                           NonceSource next_nonce = system_random_u64);

  // 200 with the asset, or 500 text/plain with the error text.
  HttpResponse handle(const HttpRequest& request) const;

  // May be called from any thread, exactly once per request.
  using Responder = std::function<void(HttpResponse)>;

  // Runs handle() on `pool` and hands the answer to `respond` there. Safe even
  // if the handler is destroyed before the task runs. When handle() throws,
  // the request is still answered (500 with the error's text) and the error
  // then goes on to the pool's report of failing tasks.
  void handle_async(HttpRequest request, Responder respond,
                    WorkerPool& pool = shared_worker_pool()) const;

  const std::string& window_origin() const;

 private:
  struct State;
  std::shared_ptr<const State> state_;
};

}  // namespace orvix::assets
