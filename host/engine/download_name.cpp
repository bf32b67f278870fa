#include "host/engine/download_name.h"

#include <algorithm>

namespace orvix::host {
namespace {

// The longest number the shell may add to a name, " (9999)": the names it
// tries must all fit.
size_t number_room() { return numbered_file_name("", kDownloadNameAttempts - 1).size(); }

std::string_view last_component(std::string_view name) {
  const size_t separator = name.find_last_of("/\\");
  return separator == std::string_view::npos ? name : name.substr(separator + 1);
}

bool is_control(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7f;
}

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The largest UTF-8 character boundary of `text` at or before `at`. A
// character has at most three continuation bytes; where more precede `at`,
// the text is no UTF-8 there, and `at` itself will do.
size_t character_boundary(std::string_view text, size_t at) {
  for (size_t back = 0; back <= 3 && back < at; ++back) {
    if (at - back >= text.size() || !is_continuation(text[at - back])) return at - back;
  }
  return at;
}

// Shortens the stem so that every numbered candidate, with the engine's
// working suffix, fits in one file name;
// an extension is kept whole unless it would leave the stem less than half
// the room, when it counts as part of the name.
std::string fit_file_name(std::string name) {
  const size_t room = kMaxFileNameBytes - kEngineWorkingSuffix.size() - number_room();
  if (name.size() <= room) return name;
  const size_t dot = name.find_last_of('.');
  size_t extension = dot != std::string::npos && dot > 0 ? name.size() - dot : 0;
  if (extension > room / 2) extension = 0;
  const size_t stem = character_boundary(name, room - extension);
  return name.substr(0, stem) + name.substr(name.size() - extension);
}

}  // namespace

std::string download_file_name(std::string_view suggested) {
  std::string name(last_component(suggested));
  std::erase_if(name, is_control);
  name.erase(0, name.find_first_not_of('.'));
  if (name.empty()) return "download";
  return fit_file_name(std::move(name));
}

std::string numbered_file_name(std::string_view name, unsigned n) {
  if (n == 0) return std::string(name);
  const size_t dot = name.find_last_of('.');
  const bool has_extension = dot != std::string_view::npos && dot > 0;
  const std::string_view stem = has_extension ? name.substr(0, dot) : name;
  const std::string_view extension = has_extension ? name.substr(dot) : std::string_view();
  return std::string(stem) + " (" + std::to_string(n) + ")" + std::string(extension);
}

}  // namespace orvix::host
