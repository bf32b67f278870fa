/*
 * Turns an engine permission request into an action by mapping it to permission kinds and checking
 * each one against the user's stored answers, and builds the question's texts in the shell's
 * language. plan_permission first settles kOther and origins that cannot be named, then the fixed
 * cases, and passes the rest through asked_kinds and plan_for_kinds; the kinds of a kAsk plan are
 * what permission_prompt_texts lists. The store is only read here.
 */
#include "host/engine/permission_decisions.h"

namespace orvix::host {
namespace {

// Gives the kinds a request asks for, camera before microphone, which is the order the question
// names them in; a type with no kinds gives an empty list, which plan_for_kinds denies.
std::vector<PermissionKind> asked_kinds(const EngineRequest& request) {
  switch (request.type) {
    case EngineRequestType::kNotification:
      return {PermissionKind::kNotifications};
    case EngineRequestType::kGeolocation:
      return {PermissionKind::kGeolocation};
    case EngineRequestType::kClipboard:
      return {PermissionKind::kClipboardRead};
    case EngineRequestType::kUserMedia: {
      // Screen capture is denied even when audio or video is also requested.
      if (request.display) return {};
      std::vector<PermissionKind> kinds;
      if (request.video) kinds.push_back(PermissionKind::kCamera);
      if (request.audio) kinds.push_back(PermissionKind::kMicrophone);
      return kinds;
    }
    default:
      return {};
  }
}

PermissionPlan plan_for_kinds(std::vector<PermissionKind> kinds, std::string_view origin,
                              const PermissionStore& store) {
  // An empty list, such as user media with neither audio nor video, is denied rather than allowed
  // by an "all allowed" that would hold for no kinds.
  if (kinds.empty()) return {PermissionAction::kDeny, {}};
  bool all_allowed = true;
  for (const auto kind : kinds) {
    const auto answer = stored_answer(store, origin, kind);
    // A single blocked kind denies the whole request at once, even if other kinds are unanswered:
    // camera allowed with microphone blocked is denied without a question.
    if (answer == false) return {PermissionAction::kDeny, {}};
    all_allowed = all_allowed && answer == true;
  }
  if (all_allowed) return {PermissionAction::kAllow, {}};
  // The question covers every kind, including those allowed before: camera allowed and microphone
  // unanswered asks about both.
  return {PermissionAction::kAsk, std::move(kinds)};
}

std::string_view kind_phrase(UiLanguage language, PermissionKind kind) {
  const bool chinese = language == UiLanguage::SimplifiedChinese;
  switch (kind) {
    case PermissionKind::kNotifications:
      return chinese ? "显示通知" : "show notifications";
    case PermissionKind::kGeolocation:
      return chinese ? "获取你的位置" : "know your location";
    case PermissionKind::kCamera:
      return chinese ? "使用你的摄像头" : "use your camera";
    case PermissionKind::kMicrophone:
      return chinese ? "使用你的麦克风" : "use your microphone";
    case PermissionKind::kClipboardRead:
      return chinese ? "查看你复制到剪贴板的文字和图片" : "see text and images you copied";
  }
  // Reached only for a value outside the enum, giving an empty phrase.
  return {};
}

// "a", "a and b", "a, b and c"; in Chinese "a、b和c".
std::string listed(UiLanguage language, const std::vector<PermissionKind>& kinds) {
  const bool chinese = language == UiLanguage::SimplifiedChinese;
  std::string text;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    if (i > 0) {
      const bool last = i + 1 == kinds.size();
      text += chinese ? (last ? "和" : "、") : (last ? " and " : ", ");
    }
    text += kind_phrase(language, kinds[i]);
  }
  return text;
}

}  // namespace

PermissionPlan plan_permission(const EngineRequest& request, std::string_view origin,
                               const PermissionStore& store) {
  // kOther is tested before the origin, so the engine's default applies even to a page with no
  // nameable origin.
  if (request.type == EngineRequestType::kOther) return {PermissionAction::kEngineDefault, {}};
  // Every other type, the fixed allows included, is denied for an origin that is_permission_origin
  // rejects.
  if (!is_permission_origin(origin)) return {PermissionAction::kDeny, {}};
  switch (request.type) {
    case EngineRequestType::kMediaKeySystem:
    case EngineRequestType::kWebsiteDataAccess:
      return {PermissionAction::kAllow, {}};
    case EngineRequestType::kDeviceInfo: {
      // Device labels never prompt: they are allowed only when camera or microphone is stored as
      // allowed, so a blocked or unanswered pair denies them.
      const bool media = stored_answer(store, origin, PermissionKind::kCamera) == true ||
                         stored_answer(store, origin, PermissionKind::kMicrophone) == true;
      return {media ? PermissionAction::kAllow : PermissionAction::kDeny, {}};
    }
    default:
      return plan_for_kinds(asked_kinds(request), origin, store);
  }
}

PermissionState permission_state(const PermissionStore& store, std::string_view origin,
                                 PermissionKind kind) {
  if (!is_permission_origin(origin)) return PermissionState::kDenied;
  const auto answer = stored_answer(store, origin, kind);
  // An unanswered kind reads "prompt", because the page may still be asked.
  if (!answer) return PermissionState::kPrompt;
  return *answer ? PermissionState::kGranted : PermissionState::kDenied;
}

PermissionPromptTexts permission_prompt_texts(UiLanguage language, std::string_view origin,
                                              const std::vector<PermissionKind>& kinds) {
  const std::string what = listed(language, kinds);
  if (language == UiLanguage::SimplifiedChinese) {
    // The origin text is inserted unchanged, followed by the list: "<origin> wants to use your
    // camera and use your microphone."
    return {"权限请求", std::string(origin) + " 想要" + what + "。", "允许(_A)", "阻止(_B)"};
  }
  return {"Permission request", std::string(origin) + " wants to " + what + ".", "_Allow",
          "_Block"};
}

}  // namespace orvix::host
