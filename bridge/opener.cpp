#include "bridge/opener.h"

#include <string>

namespace orvix::bridge {
namespace {

// "open_url" -> "open-url": permission identifiers use dashes.
std::string dashed(std::string_view command) {
  std::string out(command);
  for (char& c : out) {
    if (c == '_') c = '-';
  }
  return out;
}

Permission command_permission(std::string_view command, bool allow) {
  Permission p;
  p.identifier = (allow ? "allow-" : "deny-") + dashed(command);
  (allow ? p.commands.allow : p.commands.deny).push_back(std::string(command));
  return p;
}

Permission default_urls_permission() {
  Permission p;
  p.identifier = "allow-default-urls";
  ScopeValues scope;
  for (const char* url : {"mailto:*", "tel:*", "http://*", "https://*"}) {
    scope.allow.push_back(nlohmann::json{{"url", url}});
  }
  p.scope = std::move(scope);
  return p;
}

}  // namespace

Manifest opener_manifest() {
  Manifest m;
  for (std::string_view command : kOpenerCommands) {
    for (bool allow : {true, false}) {
      Permission p = command_permission(command, allow);
      m.permissions.emplace(p.identifier, p);
    }
  }
  Permission urls = default_urls_permission();
  m.permissions.emplace(urls.identifier, urls);
  m.default_permission = PermissionSet{
      "default", {"allow-open-url", "allow-reveal-item-in-dir", "allow-default-urls"}};
  return m;
}

}  // namespace orvix::bridge
