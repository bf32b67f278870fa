// Plain HTTP request and response records exchanged between the web view
// layer and the handlers of the application origin and the request channel.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvix {

struct HttpHeader {
  std::string name;
  std::string value;
};

// Header names compare without regard to ASCII case; order is kept as given.
class HttpHeaders {
 public:
  HttpHeaders() = default;
  HttpHeaders(std::initializer_list<HttpHeader> headers) : entries_(headers) {}

  // First value of `name`, if any.
  std::optional<std::string_view> get(std::string_view name) const;
  // Replaces every value of `name` with one value, kept at the first place.
  void set(std::string_view name, std::string_view value);
  void append(std::string_view name, std::string_view value);
  bool contains(std::string_view name) const { return get(name).has_value(); }
  void reserve(size_t count) { entries_.reserve(count); }

  const std::vector<HttpHeader>& entries() const { return entries_; }
  size_t size() const { return entries_.size(); }

 private:
  std::vector<HttpHeader> entries_;
};

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  HttpHeaders headers;
  std::string body;  // raw bytes
};

struct HttpResponse {
  int status = 200;
  HttpHeaders headers;
  std::string body;  // raw bytes
};

}  // namespace orvix
