/*
 * Keeps the user's permission answers in a map keyed by origin and kind, and converts that map to
 * and from a line-based text file. Both name lookups scan the same kKindNames table, so the name
 * written for a kind is the one read back. Reading checks each line with the origin test the
 * decisions also use, and writing follows the map's key order, sorted by origin and then kind.
 */
#include "host/engine/permission_store.h"

#include <array>

namespace orvix::host {
namespace {

// A kind left out of this table would be written with an empty name, and its line could not be
// read back.
constexpr std::array<std::pair<PermissionKind, std::string_view>, 5> kKindNames = {{
    {PermissionKind::kNotifications, "notifications"},
    {PermissionKind::kGeolocation, "geolocation"},
    {PermissionKind::kCamera, "camera"},
    {PermissionKind::kMicrophone, "microphone"},
    {PermissionKind::kClipboardRead, "clipboard-read"},
}};

// Longer than any origin a browser keeps; a line past it is damage.
constexpr std::size_t kMaxOriginLength = 2048;

// A scheme starts with a letter and then holds letters, digits, '+', '-' or '.': "h2" passes and
// "2h" fails.
bool is_scheme(std::string_view scheme) {
  if (scheme.empty()) return false;
  for (char c : scheme) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    if (!letter && !other) return false;
  }
  return (scheme[0] >= 'a' && scheme[0] <= 'z') || (scheme[0] >= 'A' && scheme[0] <= 'Z');
}

// The next line of `text`, without its end; `text` keeps the rest.
std::string_view take_line(std::string_view& text) {
  const auto end = text.find('\n');
  const auto line = text.substr(0, end);
  // With no further '\n' the rest becomes empty, so the loop ends after a last line that has no
  // newline; a trailing '\n' also leaves empty text.
  text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  return line;
}

// The next word of `line` up to one space; `line` keeps the rest.
std::string_view take_word(std::string_view& line) {
  // The split is at exactly one space: "allow  camera …" with two spaces gives an empty second
  // word, and the line is skipped.
  const auto end = line.find(' ');
  const auto word = line.substr(0, end);
  line = end == std::string_view::npos ? std::string_view() : line.substr(end + 1);
  return word;
}

}  // namespace

std::string_view permission_kind_name(PermissionKind kind) {
  for (const auto& [k, name] : kKindNames)
    if (k == kind) return name;
  return {};
}

std::optional<PermissionKind> permission_kind_from_name(std::string_view name) {
  for (const auto& [kind, n] : kKindNames)
    if (n == name) return kind;
  return std::nullopt;
}

bool is_permission_origin(std::string_view text) {
  if (text.empty() || text.size() > kMaxOriginLength) return false;
  // Rejects spaces, control characters and bytes from 0x80 upward: those are negative when char is
  // signed (caught by <= ' ') and above '~' when it is unsigned.
  for (char c : text)
    if (c <= ' ' || c > '~') return false;
  const auto separator = text.find("://");
  if (separator == std::string_view::npos || !is_scheme(text.substr(0, separator))) return false;
  const auto authority = text.substr(separator + 3);
  return !authority.empty() && authority.find_first_of("/?#@") == std::string_view::npos;
}

std::optional<bool> stored_answer(const PermissionStore& store, std::string_view origin,
                                  PermissionKind kind) {
  // The origin is copied into a std::string because the map's key holds one.
  const auto found = store.answers.find({std::string(origin), kind});
  if (found == store.answers.end()) return std::nullopt;
  return found->second;
}

void remember_answer(PermissionStore& store, std::string_view origin, PermissionKind kind,
                     bool allowed) {
  // operator[] inserts a new answer or overwrites an old one, which is how a later line for the
  // same origin and kind wins when reading.
  store.answers[{std::string(origin), kind}] = allowed;
}

PermissionStore read_permission_store(std::string_view text) {
  PermissionStore store;
  while (!text.empty()) {
    std::string_view line = take_line(text);
    const auto verb = take_word(line);
    const auto kind = permission_kind_from_name(take_word(line));
    // The origin is the whole rest of the line, so an extra word or a trailing '\r' stays in it
    // and the origin check then rejects the line.
    const auto origin = line;
    if ((verb != "allow" && verb != "block") || !kind || !is_permission_origin(origin)) continue;
    // The cap counts distinct keys: once it is reached, a line that replaces a kept answer is
    // still taken and a new key is skipped, and scanning continues to the end.
    const bool known = store.answers.count({std::string(origin), *kind}) > 0;
    if (!known && store.answers.size() >= kMaxPermissionAnswers) continue;
    remember_answer(store, origin, *kind, verb == "allow");
  }
  return store;
}

std::string write_permission_store(const PermissionStore& store) {
  std::string text;
  for (const auto& [key, allowed] : store.answers) {
    // Each answer becomes one '\n'-ended line in the exact "verb kind origin" form that
    // read_permission_store splits.
    text += allowed ? "allow " : "block ";
    text += permission_kind_name(key.second);
    text += ' ';
    text += key.first;
    text += '\n';
  }
  return text;
}

}  // namespace orvix::host
