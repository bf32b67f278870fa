// The user's answers to sites' permission requests, per origin and kind, and
// the text file that keeps them in the profile's data folder between runs.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace orvix::host {

// What a site may ask the user for; each is answered and kept on its own.
enum class PermissionKind { kNotifications, kGeolocation, kCamera, kMicrophone, kClipboardRead };

// The kind's name in the store's file, which is also the name pages query it
// by (navigator.permissions.query).
std::string_view permission_kind_name(PermissionKind kind);
std::optional<PermissionKind> permission_kind_from_name(std::string_view name);

// Whether `text` can stand for a requesting origin: "scheme://host" with an
// optional port, printable ASCII without spaces. An opaque origin (empty, or
// "null" as a sandboxed frame's) is none.
bool is_permission_origin(std::string_view text);

struct PermissionStore {
  // true: allowed; false: blocked. Kinds never answered are absent.
  std::map<std::pair<std::string, PermissionKind>, bool> answers;
  friend bool operator==(const PermissionStore&, const PermissionStore&) = default;
};

std::optional<bool> stored_answer(const PermissionStore& store, std::string_view origin,
                                  PermissionKind kind);
void remember_answer(PermissionStore& store, std::string_view origin, PermissionKind kind,
                     bool allowed);

// The file: one answer a line, "allow <kind> <origin>" or "block <kind>
// <origin>". Reading is forgiving, since the file is outside input: a line
// that is not exactly that is skipped, so a damaged file costs the damaged
// answers only (their sites are asked again); a later line for the same
// origin and kind wins; past kMaxPermissionAnswers nothing more is taken.
inline constexpr std::size_t kMaxPermissionAnswers = 10000;
PermissionStore read_permission_store(std::string_view text);
std::string write_permission_store(const PermissionStore& store);

}  // namespace orvix::host
