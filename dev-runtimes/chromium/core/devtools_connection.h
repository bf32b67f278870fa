// The DevTools protocol over one WebSocket: numbered commands whose answers
// come back to the caller's callback, errors as values, events dispatched by
// method, and flattened sessions (every message of an attached target carries
// its `sessionId`; the browser's own session is the empty text).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.h"

namespace orvix::chromium {

using Json = nlohmann::json;

// A command's answer: its `result` object, or an Error whose message is
// "<method>: <protocol message> (<code>)" (or why no answer can come).
using CommandResult = Result<Json>;
using CommandCallback = std::function<void(CommandResult)>;
// An event's `params` and the session it arrived on.
using EventHandler = std::function<void(const Json& params, const std::string& session)>;

class DevToolsConnection {
 public:
  using SubscriptionId = uint64_t;

  // `send` writes one text message to the socket.
  explicit DevToolsConnection(std::function<void(std::string text)> send);

  // Sends `method` with `params` on `session` ("" for the browser) and
  // returns the command's id. `done` runs once: with the answer, or with an
  // error when the connection ends first.
  int64_t send(std::string_view method, Json params = Json::object(), std::string_view session = {},
               CommandCallback done = {});

  // Runs `handler` for every `method` event on `session` (any session when
  // nullopt), in subscription order.
  SubscriptionId on(std::string method, std::optional<std::string> session, EventHandler handler);
  void off(SubscriptionId id);
  // Drops every subscription bound to `session` (its target is gone).
  void forget_session(const std::string& session);

  // One text message from the socket. Text that is not a protocol message
  // is counted and otherwise ignored: the peer is the browser, and one bad
  // message must not end the connection.
  void receive(std::string_view text);

  // The socket closed: every command still waiting fails with `reason`, and
  // later sends fail at once.
  void disconnect(std::string_view reason);

  bool connected() const { return connected_; }
  size_t pending_commands() const { return pending_.size(); }
  size_t malformed_messages() const { return malformed_; }

 private:
  struct Pending {
    std::string method;
    CommandCallback done;
  };
  struct Subscription {
    SubscriptionId id;
    std::string method;
    std::optional<std::string> session;
    EventHandler handler;
  };

  void answer(int64_t id, const Json& message);
  void dispatch(const std::string& method, const Json& params, const std::string& session);

  std::function<void(std::string)> send_;
  bool connected_ = true;
  int64_t next_id_ = 1;
  SubscriptionId next_subscription_ = 1;
  std::map<int64_t, Pending> pending_;
  std::vector<Subscription> subscriptions_;
  size_t malformed_ = 0;
};

// Several commands answered together: `done` runs once, after the last
// answer, with the first error or success. Each command takes expect().
class CommandBatch {
 public:
  explicit CommandBatch(std::function<void(Status)> done);
  CommandCallback expect();

 private:
  struct State {
    int waiting = 0;
    std::optional<std::string> error;
    std::function<void(Status)> done;
  };
  std::shared_ptr<State> state_;
};

}  // namespace orvix::chromium
