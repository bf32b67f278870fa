#include "host/shell/scheme_answers.h"

#include <atomic>
#include <mutex>
#include <optional>

namespace orvix::host {

// What the answering thread and the main thread share about one request:
// nothing of the engine's.
struct AnswerState {
  std::atomic<bool> settled{false};  // answered, withheld or dropped
  std::mutex lock;
  std::optional<std::string> refused_post;  // the error of a post that failed
};

// Shared by a request's responders; the last one to go answers for all of
// them if none did.
struct ResponderCore {
  uint64_t id = 0;
  std::shared_ptr<AnswerState> state;
  std::weak_ptr<OpenSchemeRequests> table;  // locked on the main thread only
  MainThreadPost post;
  std::thread::id main_thread;

  ResponderCore() = default;
  ResponderCore(const ResponderCore&) = delete;
  ResponderCore& operator=(const ResponderCore&) = delete;
  ~ResponderCore() { (void)deliver(dropped_request_answer()); }

  Status deliver(HttpResponse response) {
    if (state->settled.exchange(true)) return ok_status();
    if (std::this_thread::get_id() == main_thread) {
      if (auto open = table.lock()) open->answer(id, response);
      return ok_status();
    }
    Status posted = post([table = table, id = id, response = std::move(response)] {
      if (auto open = table.lock()) open->answer(id, response);
    });
    if (!posted) {
      std::lock_guard guard(state->lock);
      state->refused_post = posted.error();
    }
    return posted;
  }
};

Status SchemeResponder::operator()(HttpResponse response) const {
  return core_->deliver(std::move(response));
}

void SchemeResponder::withhold() const { core_->state->settled = true; }

HttpResponse dropped_request_answer() {
  return {500, {{"Content-Type", "text/plain"}}, "the request was dropped without an answer"};
}

std::shared_ptr<OpenSchemeRequests> OpenSchemeRequests::create(MainThreadPost post) {
  return std::shared_ptr<OpenSchemeRequests>(new OpenSchemeRequests(std::move(post)));
}

OpenSchemeRequests::OpenSchemeRequests(MainThreadPost post)
    : post_(std::move(post)), main_thread_(std::this_thread::get_id()) {}

OpenSchemeRequests::~OpenSchemeRequests() {
  settle_refused_posts();
  // Every request left is released here, on the main thread, the engine's
  // own way (EngineRequest's destructor).
}

SchemeResponder OpenSchemeRequests::open(std::unique_ptr<EngineRequest> request) {
  settle_refused_posts();
  auto state = std::make_shared<AnswerState>();
  open_.emplace(++last_id_, Open{std::move(request), state});
  auto core = std::make_shared<ResponderCore>();
  core->id = last_id_;
  core->state = std::move(state);
  core->table = weak_from_this();
  core->post = post_;
  core->main_thread = main_thread_;
  return SchemeResponder(std::move(core));
}

void OpenSchemeRequests::answer(uint64_t id, const HttpResponse& response) {
  settle_refused_posts();
  auto found = open_.find(id);
  if (found == open_.end()) return;
  // Out of the table first: the engine may call back into it while it takes
  // the answer.
  std::unique_ptr<EngineRequest> request = std::move(found->second.request);
  open_.erase(found);
  request->answer(response);
}

void OpenSchemeRequests::settle_refused_posts() {
  std::vector<std::pair<std::unique_ptr<EngineRequest>, std::string>> refused;
  for (auto it = open_.begin(); it != open_.end();) {
    std::optional<std::string> error;
    {
      std::lock_guard guard(it->second.state->lock);
      error = it->second.state->refused_post;
    }
    if (!error) {
      ++it;
      continue;
    }
    refused.emplace_back(std::move(it->second.request), std::move(*error));
    it = open_.erase(it);
  }
  for (auto& [request, error] : refused) {
    request->answer(HttpResponse{500, {{"Content-Type", "text/plain"}}, error});
  }
}

}  // namespace orvix::host
