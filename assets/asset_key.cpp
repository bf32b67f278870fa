#include "assets/asset_key.h"

#include <vector>

#include "base/text.h"

namespace orvix::assets {
namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }
bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Length of the text up to the next separator.
size_t component_length(std::string_view text) {
  size_t n = 0;
  while (n < text.size() && !is_separator(text[n])) ++n;
  return n;
}

struct Prefix {
  size_t length = 0;
  bool implicit_root = false;  // "\\server\share" and "\\.\device" are rooted
};

// A drive ("C:"), a device ("\\.\COM1") or a share ("\\server\share").
Prefix parse_prefix(std::string_view path) {
  if (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1])) {
    const std::string_view rest = path.substr(2);
    const size_t first = component_length(rest);
    if (first == 1 && rest[0] == '.' && rest.size() > 1) {  // device namespace
      return {3 + 1 + component_length(rest.substr(2)), true};
    }
    if (first == 0 || first == rest.size()) return {};
    const size_t second = component_length(rest.substr(first + 1));
    if (second == 0) return {};
    return {2 + first + 1 + second, true};
  }
  if (path.size() >= 2 && is_ascii_letter(path[0]) && path[1] == ':') return {2, false};
  return {};
}

enum class Kind { kPrefix, kRoot, kCurrent, kParent, kNormal };

struct Component {
  Kind kind;
  std::string_view text;
};

std::vector<Component> components(std::string_view path) {
  std::vector<Component> out;
  const Prefix prefix = parse_prefix(path);
  if (prefix.length > 0) out.push_back({Kind::kPrefix, path.substr(0, prefix.length)});
  std::string_view body = path.substr(prefix.length);
  const bool physical_root = !body.empty() && is_separator(body.front());
  if (physical_root || prefix.implicit_root) out.push_back({Kind::kRoot, {}});
  // A "." survives only as the very first thing of an unrooted path.
  bool at_start = !physical_root && !prefix.implicit_root;
  while (!body.empty()) {
    const size_t n = component_length(body);
    const std::string_view text = body.substr(0, n);
    body.remove_prefix(n < body.size() ? n + 1 : n);
    if (text.empty()) continue;
    if (text == ".") {
      if (at_start) out.push_back({Kind::kCurrent, text});
    } else if (text == "..") {
      out.push_back({Kind::kParent, text});
    } else {
      out.push_back({Kind::kNormal, text});
    }
    at_start = false;
  }
  return out;
}

bool has_root(std::string_view path) {
  const Prefix prefix = parse_prefix(path);
  return prefix.implicit_root || (path.size() > prefix.length && is_separator(path[prefix.length]));
}

}  // namespace

std::string_view request_path(std::string_view url, std::string_view origin) {
  url = url.substr(0, url.find_first_of("?#"));
  if (url.substr(0, origin.size()) != origin) return {};
  return url.substr(origin.size());
}

std::string resolved_path(std::string_view request_path) {
  if (!request_path.empty() && request_path.back() == '/') request_path.remove_suffix(1);
  std::string path = percent_decode_utf8(request_path);
  if (path.empty()) return "index.html";
  if (path.front() == '/') path.erase(0, 1);
  return path;
}

std::string asset_key(std::string_view path) {
  // Keys are rooted the way a server URL is. A path with a drive prefix keeps
  // it: joining a root with "C:x" under Windows rules gives "C:x".
  std::string rooted;
  if (!has_root(path) && parse_prefix(path).length == 0) {
    rooted.reserve(path.size() + 1);
    rooted += '/';
    rooted += path;
    path = rooted;
  }
  std::string key;
  key.reserve(path.size() + 1);
  for (const Component& component : components(path)) {
    switch (component.kind) {
      case Kind::kRoot:
        key += '/';
        break;
      case Kind::kPrefix:
        key += component.text;
        break;
      case Kind::kCurrent:
        key += "./";
        break;
      case Kind::kParent:
        key += "../";
        break;
      case Kind::kNormal:
        key += component.text;
        key += '/';
        break;
    }
  }
  if (key != "/" && !key.empty()) key.pop_back();
  return key;
}

}  // namespace orvix::assets
