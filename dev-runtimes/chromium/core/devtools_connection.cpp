#include "dev-runtimes/chromium/core/devtools_connection.h"

#include <algorithm>
#include <utility>

namespace orvix::chromium {

DevToolsConnection::DevToolsConnection(std::function<void(std::string)> send)
    : send_(std::move(send)) {}

int64_t DevToolsConnection::send(std::string_view method, Json params, std::string_view session,
                                 CommandCallback done) {
  const int64_t id = next_id_++;
  if (!connected_) {
    if (done) done(Error{std::string(method) + ": the browser connection is closed"});
    return id;
  }
  Json message = {{"id", id}, {"method", method}, {"params", std::move(params)}};
  if (!session.empty()) message["sessionId"] = session;
  pending_.emplace(id, Pending{std::string(method), std::move(done)});
  // Replacement rather than an exception for text the page put into a
  // parameter that is not UTF-8: the browser would drop the whole message.
  send_(message.dump(-1, ' ', false, Json::error_handler_t::replace));
  return id;
}

DevToolsConnection::SubscriptionId DevToolsConnection::on(std::string method,
                                                          std::optional<std::string> session,
                                                          EventHandler handler) {
  const SubscriptionId id = next_subscription_++;
  subscriptions_.push_back({id, std::move(method), std::move(session), std::move(handler)});
  return id;
}

void DevToolsConnection::off(SubscriptionId id) {
  std::erase_if(subscriptions_, [id](const Subscription& s) { return s.id == id; });
}

void DevToolsConnection::forget_session(const std::string& session) {
  std::erase_if(subscriptions_, [&](const Subscription& s) { return s.session == session; });
}

void DevToolsConnection::receive(std::string_view text) {
  Json message = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!message.is_object()) {
    ++malformed_;
    return;
  }
  const auto id = message.find("id");
  if (id != message.end()) {
    if (!id->is_number_integer()) {
      ++malformed_;
      return;
    }
    answer(id->get<int64_t>(), message);
    return;
  }
  const auto method = message.find("method");
  if (method == message.end() || !method->is_string()) {
    ++malformed_;
    return;
  }
  std::string session;
  if (auto s = message.find("sessionId"); s != message.end() && s->is_string()) {
    session = s->get<std::string>();
  }
  static const Json kNoParams = Json::object();
  const auto params = message.find("params");
  dispatch(method->get<std::string>(),
           params != message.end() && params->is_object() ? *params : kNoParams, session);
}

void DevToolsConnection::answer(int64_t id, const Json& message) {
  auto it = pending_.find(id);
  if (it == pending_.end()) {
    ++malformed_;  // an answer nobody asked for
    return;
  }
  Pending pending = std::move(it->second);
  pending_.erase(it);
  if (!pending.done) return;
  if (auto error = message.find("error"); error != message.end()) {
    std::string text = pending.method + ": ";
    if (error->is_object()) {
      text += error->value("message", std::string("error"));
      if (auto code = error->find("code"); code != error->end() && code->is_number_integer()) {
        text += " (" + std::to_string(code->get<int64_t>()) + ")";
      }
    } else {
      text += "error";
    }
    pending.done(Error{std::move(text)});
    return;
  }
  auto result = message.find("result");
  pending.done(result != message.end() ? *result : Json::object());
}

void DevToolsConnection::dispatch(const std::string& method, const Json& params,
                                  const std::string& session) {
  // Handlers may subscribe or unsubscribe while running: walk a copy of the
  // ids and look each one up again.
  std::vector<SubscriptionId> ids;
  for (const auto& s : subscriptions_) {
    if (s.method == method && (!s.session || *s.session == session)) ids.push_back(s.id);
  }
  for (SubscriptionId id : ids) {
    auto it = std::find_if(subscriptions_.begin(), subscriptions_.end(),
                           [id](const Subscription& s) { return s.id == id; });
    if (it == subscriptions_.end()) continue;
    EventHandler handler = it->handler;  // the handler may unsubscribe itself
    handler(params, session);
  }
}

void DevToolsConnection::disconnect(std::string_view reason) {
  if (!connected_) return;
  connected_ = false;
  auto pending = std::move(pending_);
  pending_.clear();
  for (auto& [id, p] : pending) {
    if (p.done) p.done(Error{p.method + ": " + std::string(reason)});
  }
}

CommandBatch::CommandBatch(std::function<void(Status)> done) : state_(std::make_shared<State>()) {
  state_->done = std::move(done);
}

CommandCallback CommandBatch::expect() {
  ++state_->waiting;
  return [state = state_](CommandResult r) {
    if (!r && !state->error) state->error = r.error();
    if (--state->waiting == 0)
      state->done(state->error ? Status(Error{*state->error}) : ok_status());
  };
}

}  // namespace orvix::chromium
