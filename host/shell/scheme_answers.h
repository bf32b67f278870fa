// How every engine answers requests for the shell's custom schemes. The
// engine's request objects belong to the main thread: they wait in a table
// there, keyed by id, and handlers get a responder that holds nothing of the
// engine's, so it may be copied, called and dropped on any thread. An answer
// given elsewhere travels to the main thread through its queue; each request
// is answered once; a request whose responders are all dropped unanswered is
// answered with an error instead of leaving the page's fetch pending.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/http.h"
#include "base/result.h"

namespace orvix::host {

// One engine request, waiting on the main thread. Created, answered and
// released there.
class EngineRequest {
 public:
  // Released unanswered (the web view went first): the engine's own way of
  // letting a request go, so that nothing of it is left behind.
  virtual ~EngineRequest() = default;
  virtual void answer(const HttpResponse& response) = 0;
};

// Carries work to the main thread from any thread; the error of a refused
// post is returned to the thread that posted.
using MainThreadPost = std::function<Status(std::function<void()>)>;

class OpenSchemeRequests;
struct ResponderCore;
struct AnswerState;

// Answers one request; copies share it. Calls after the first do nothing.
class SchemeResponder {
 public:
  // On the main thread it answers at once; elsewhere it posts the answer,
  // and a refused post is the error returned (the request is then answered
  // with a 500 carrying it, on the main thread's next turn at the table).
  Status operator()(HttpResponse response) const;
  // The request is left unanswered on purpose, until its web view goes.
  void withhold() const;

 private:
  friend class OpenSchemeRequests;
  explicit SchemeResponder(std::shared_ptr<ResponderCore> core) : core_(std::move(core)) {}
  std::shared_ptr<ResponderCore> core_;
};

// Whether a handler's answer is on its way, or withheld on purpose.
enum class Reply { kComing, kWithheld };

// (web view label, request, responder)
using SchemeHandler = std::function<void(std::string_view, HttpRequest, SchemeResponder)>;

struct CustomScheme {
  std::string name;
  SchemeHandler handler;
};

// The answer a request gets when every responder was dropped without one.
HttpResponse dropped_request_answer();

// The open requests of one web view. Main thread only, and held there alone
// (responders reach it through weak references locked only on the main
// thread), so the engine's objects are released nowhere else. Dropping it
// releases the requests still open.
class OpenSchemeRequests : public std::enable_shared_from_this<OpenSchemeRequests> {
 public:
  static std::shared_ptr<OpenSchemeRequests> create(MainThreadPost post);
  ~OpenSchemeRequests();
  OpenSchemeRequests(const OpenSchemeRequests&) = delete;
  OpenSchemeRequests& operator=(const OpenSchemeRequests&) = delete;

  // Keeps `request` until it is answered; its responder goes to the handler.
  SchemeResponder open(std::unique_ptr<EngineRequest> request);
  // Requests whose answer could not be posted get a 500 with the post's
  // error instead of waiting for ever.
  void settle_refused_posts();
  size_t size() const { return open_.size(); }

 private:
  friend struct ResponderCore;
  struct Open {
    std::unique_ptr<EngineRequest> request;
    std::shared_ptr<AnswerState> state;
  };
  explicit OpenSchemeRequests(MainThreadPost post);
  void answer(uint64_t id, const HttpResponse& response);

  MainThreadPost post_;
  std::thread::id main_thread_;
  std::map<uint64_t, Open> open_;
  uint64_t last_id_ = 0;
};

}  // namespace orvix::host
