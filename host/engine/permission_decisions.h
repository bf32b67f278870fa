// What the web view does with a site's permission request: answer it from
// the user's earlier answers, ask the user, or settle it the way the Windows
// engine does for requests no user is asked about; and the texts of the
// question in the shell's languages.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/engine/engine_languages.h"
#include "host/engine/permission_store.h"

namespace orvix::host {

// The engine's requests as it names them.
enum class EngineRequestType {
  kNotification,
  kGeolocation,
  kUserMedia,
  kClipboard,
  kDeviceInfo,         // labels of cameras and microphones (enumerateDevices)
  kMediaKeySystem,     // encrypted media
  kWebsiteDataAccess,  // a framed site's own cookies (requestStorageAccess)
  kOther,              // pointer lock, missing media plug-ins: the engine's own default
};

struct EngineRequest {
  EngineRequestType type = EngineRequestType::kOther;
  // For user media: what it captures.
  bool audio = false;
  bool video = false;
  bool display = false;
};

enum class PermissionAction { kAllow, kDeny, kAsk, kEngineDefault };

struct PermissionPlan {
  PermissionAction action = PermissionAction::kDeny;
  // What the user is asked for (kAsk), in the order the question names them.
  std::vector<PermissionKind> kinds;
  friend bool operator==(const PermissionPlan&, const PermissionPlan&) = default;
};

// `origin` is the requesting page's origin (empty when it has none that can
// be named, which is denied without a question). A request for kinds all
// allowed before is allowed, one with any kind blocked before is denied,
// anything else is asked. Screen capture is denied (the engine has no
// capture of its own to offer); device labels follow the site's camera or
// microphone answer; encrypted media and a framed site's own storage are
// allowed without a question, as on Windows.
PermissionPlan plan_permission(const EngineRequest& request, std::string_view origin,
                               const PermissionStore& store);

// What the engine answers a page that asks for a permission's state:
// "granted", "denied" or "prompt"; a page without a nameable origin is
// denied, as its requests are.
enum class PermissionState { kGranted, kDenied, kPrompt };
PermissionState permission_state(const PermissionStore& store, std::string_view origin,
                                 PermissionKind kind);

struct PermissionPromptTexts {
  std::string title;
  std::string message;
  // Button labels, with GTK's mnemonic marks.
  std::string allow;
  std::string block;
  friend bool operator==(const PermissionPromptTexts&, const PermissionPromptTexts&) = default;
};

PermissionPromptTexts permission_prompt_texts(UiLanguage language, std::string_view origin,
                                              const std::vector<PermissionKind>& kinds);

}  // namespace orvix::host
