// Sites' permission requests: what is asked, answered or refused, the
// question's texts, and the file that keeps the answers.
#include <gtest/gtest.h>

#include "host/engine/permission_decisions.h"
#include "host/engine/permission_store.h"

namespace orvix::host {
namespace {

using enum PermissionKind;
using Type = EngineRequestType;
using Action = PermissionAction;

// The origin every case asks from unless a row gives another.
constexpr char kSite[] = "https://velmora.ai";

// Answers are remembered in list order, so a later answer for the same kind replaces an earlier
// one.
PermissionStore store_with(std::initializer_list<std::pair<PermissionKind, bool>> answers,
                           std::string_view origin = kSite) {
  PermissionStore store;
  for (auto [kind, allowed] : answers) remember_answer(store, origin, kind, allowed);
  return store;
}

TEST(PermissionPlan, RequestsAskAnswerOrFollowTheWindowsDefaults) {
  struct Case {
    const char* what;
    EngineRequest request;
    PermissionStore store;
    PermissionPlan plan;
  };
  // As the rows show, the flags after the type are microphone, camera and screen capture, in that
  // order.
  const EngineRequest camera_and_mic{Type::kUserMedia, true, true, false};
  // A media request is allowed only if every kind it names is allowed, denied if any is blocked,
  // and otherwise asks about all of its kinds, not only the unknown ones. Screen capture is denied
  // even with the camera allowed. Device labels need either media kind allowed. Encrypted media
  // and framed storage are allowed without a question, and other kinds are left to the engine.
  const Case cases[] = {
      {"a first notification request is asked",
       {Type::kNotification},
       {},
       {Action::kAsk, {kNotifications}}},
      {"geolocation is asked", {Type::kGeolocation}, {}, {Action::kAsk, {kGeolocation}}},
      {"clipboard reading is asked", {Type::kClipboard}, {}, {Action::kAsk, {kClipboardRead}}},
      {"camera and microphone are asked together",
       camera_and_mic,
       {},
       {Action::kAsk, {kCamera, kMicrophone}}},
      {"a microphone alone",
       {Type::kUserMedia, true, false, false},
       {},
       {Action::kAsk, {kMicrophone}}},
      {"an allowed kind is allowed",
       {Type::kNotification},
       store_with({{kNotifications, true}}),
       {Action::kAllow, {}}},
      {"a blocked kind is denied",
       {Type::kGeolocation},
       store_with({{kGeolocation, false}}),
       {Action::kDeny, {}}},
      {"an answer for another kind does not count",
       {Type::kGeolocation},
       store_with({{kNotifications, true}}),
       {Action::kAsk, {kGeolocation}}},
      {"an answer for another origin does not count",
       {Type::kNotification},
       store_with({{kNotifications, true}}, "https://other.example"),
       {Action::kAsk, {kNotifications}}},
      {"camera allowed, microphone unknown: asked for both",
       camera_and_mic,
       store_with({{kCamera, true}}),
       {Action::kAsk, {kCamera, kMicrophone}}},
      {"camera allowed, microphone blocked: denied",
       camera_and_mic,
       store_with({{kCamera, true}, {kMicrophone, false}}),
       {Action::kDeny, {}}},
      {"both allowed: allowed",
       camera_and_mic,
       store_with({{kCamera, true}, {kMicrophone, true}}),
       {Action::kAllow, {}}},
      {"screen capture is denied",
       {Type::kUserMedia, false, false, true},
       store_with({{kCamera, true}}),
       {Action::kDeny, {}}},
      {"user media for nothing is denied", {Type::kUserMedia}, {}, {Action::kDeny, {}}},
      {"device labels without a media answer are denied",
       {Type::kDeviceInfo},
       {},
       {Action::kDeny, {}}},
      {"device labels once the camera is allowed",
       {Type::kDeviceInfo},
       store_with({{kCamera, true}}),
       {Action::kAllow, {}}},
      {"device labels once the microphone is allowed",
       {Type::kDeviceInfo},
       store_with({{kMicrophone, true}}),
       {Action::kAllow, {}}},
      {"device labels with both media blocked",
       {Type::kDeviceInfo},
       store_with({{kCamera, false}, {kMicrophone, false}}),
       {Action::kDeny, {}}},
      {"encrypted media is allowed", {Type::kMediaKeySystem}, {}, {Action::kAllow, {}}},
      {"a framed site's storage is allowed", {Type::kWebsiteDataAccess}, {}, {Action::kAllow, {}}},
      {"pointer lock and the like stay with the engine",
       {Type::kOther},
       {},
       {Action::kEngineDefault, {}}},
  };
  // The description is streamed so that a failing case names the rule it breaks.
  for (const auto& c : cases)
    EXPECT_EQ(plan_permission(c.request, kSite, c.store), c.plan) << c.what;
}

// An origin must be a bare scheme and host: a path, a space, user info, "null" or an empty string
// all deny at once, even for encrypted media, which is otherwise allowed. The store holds an allow
// for "null" to show that such an answer is never consulted, and the state is denied rather than
// prompt.
TEST(PermissionPlan, PagesWithoutANameableOriginAreDeniedWithoutAQuestion) {
  const PermissionStore store = store_with({{kNotifications, true}}, "null");
  for (const char* origin : {"", "null", "about:blank", "file://", "https://velmora.ai/path",
                             "https://a b", "https://user@velmora.ai"}) {
    EXPECT_EQ(plan_permission({Type::kNotification}, origin, store),
              (PermissionPlan{Action::kDeny, {}}))
        << origin;
    EXPECT_EQ(plan_permission({Type::kMediaKeySystem}, origin, store),
              (PermissionPlan{Action::kDeny, {}}))
        << origin;
    EXPECT_EQ(permission_state(store, origin, kNotifications), PermissionState::kDenied) << origin;
  }
}

// Answers are matched on the exact origin string, so the same host on another port has no answer
// and prompts.
TEST(PermissionPlan, StateFollowsTheAnswer) {
  const PermissionStore store = store_with({{kCamera, true}, {kGeolocation, false}});
  EXPECT_EQ(permission_state(store, kSite, kCamera), PermissionState::kGranted);
  EXPECT_EQ(permission_state(store, kSite, kGeolocation), PermissionState::kDenied);
  EXPECT_EQ(permission_state(store, kSite, kMicrophone), PermissionState::kPrompt);
  EXPECT_EQ(permission_state(store, "https://velmora.ai:8443", kCamera), PermissionState::kPrompt);
}

// The kinds are joined as a list: in English with ", " and a final " and ", in Chinese with "、"
// and a final "和". The underscore in the button labels marks the keyboard mnemonic.
TEST(PermissionPromptTexts, NameTheOriginAndWhatItAsksInBothLanguages) {
  struct Case {
    UiLanguage language;
    std::vector<PermissionKind> kinds;
    PermissionPromptTexts texts;
  };
  const Case cases[] = {
      {UiLanguage::English,
       {kNotifications},
       {"Permission request", "https://velmora.ai wants to show notifications.", "_Allow",
        "_Block"}},
      {UiLanguage::English,
       {kCamera, kMicrophone},
       {"Permission request",
        "https://velmora.ai wants to use your camera and use your microphone.", "_Allow",
        "_Block"}},
      {UiLanguage::English,
       {kGeolocation, kCamera, kClipboardRead},
       {"Permission request",
        "https://velmora.ai wants to know your location, use your camera and see text and images "
        "you copied.",
        "_Allow", "_Block"}},
      {UiLanguage::SimplifiedChinese,
       {kNotifications},
       {"权限请求", "https://velmora.ai 想要显示通知。", "允许(_A)", "阻止(_B)"}},
      {UiLanguage::SimplifiedChinese,
       {kGeolocation, kCamera, kMicrophone},
       {"权限请求", "https://velmora.ai 想要获取你的位置、使用你的摄像头和使用你的麦克风。",
        "允许(_A)", "阻止(_B)"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(permission_prompt_texts(c.language, kSite, c.kinds), c.texts) << c.texts.message;
}

TEST(PermissionStoreFile, KeepsEveryAnswerThroughWriteAndRead) {
  PermissionStore store;
  remember_answer(store, kSite, kNotifications, true);
  remember_answer(store, kSite, kCamera, false);
  remember_answer(store, "http://localhost:8080", kGeolocation, true);
  remember_answer(store, "velmora://localhost", kClipboardRead, false);
  // Answering camera again for the same origin replaces the stored false, and the written text
  // holds only "allow camera".
  remember_answer(store, kSite, kCamera, true);  // changed mind: the later answer holds
  const std::string text = write_permission_store(store);
  EXPECT_EQ(read_permission_store(text), store);
  EXPECT_EQ(stored_answer(read_permission_store(text), kSite, kCamera), true);
  EXPECT_EQ(text,
            "allow geolocation http://localhost:8080\n"
            "allow notifications https://velmora.ai\n"
            "allow camera https://velmora.ai\n"
            "block clipboard-read velmora://localhost\n");
}

// Each damaged line sits between two good ones, and the reader must drop only that line: the
// format takes lowercase words, single spaces, ASCII only, no "\r" or control bytes, and an origin
// that has a scheme and no path.
TEST(PermissionStoreFile, DamagedLinesAreSkippedAndTheRestKept) {
  const std::pair<const char*, std::string> damaged[] = {
      {"unknown verb", "maybe camera https://velmora.ai"},
      {"unknown kind", "allow midi https://velmora.ai"},
      {"no origin", "allow camera"},
      {"an origin with a path", "allow camera https://velmora.ai/x"},
      {"an origin with a space", "allow camera https://velmora.ai x"},
      {"two spaces", "allow  camera https://velmora.ai"},
      {"a carriage return", "allow camera https://velmora.ai\r"},
      {"a control character", "allow camera https://velm\x01ora.ai"},
      {"a NUL", std::string("allow camera https://velmora.ai\0x", 33)},
      {"upper case verb", "ALLOW camera https://velmora.ai"},
      {"an opaque origin", "allow camera null"},
      {"a scheme that is none", "allow camera 1http://velmora.ai"},
      {"non-ASCII", "allow camera https://velmörä.ai"},
      {"an empty line", ""},
  };
  for (const auto& [what, line] : damaged) {
    const std::string text = std::string("block geolocation https://velmora.ai\n") + line +
                             "\nallow notifications https://velmora.ai\n";
    EXPECT_EQ(read_permission_store(text),
              store_with({{kGeolocation, false}, {kNotifications, true}}))
        << what;
  }
}

// The final line has no newline and is still read, and because it comes later, its block replaces
// the allow.
TEST(PermissionStoreFile, ALastLineWithoutItsEndCountsAndALaterLineWins) {
  EXPECT_EQ(
      read_permission_store("allow camera https://velmora.ai\nblock camera https://velmora.ai"),
      store_with({{kCamera, false}}));
}

// One more distinct origin than the limit: the last one is dropped, yet the block for site0
// arriving after the limit still replaces that site's allow.
TEST(PermissionStoreFile, StopsTakingNewAnswersAtItsLimitButStillUpdatesKnownOnes) {
  std::string text;
  for (std::size_t i = 0; i <= kMaxPermissionAnswers; ++i)
    text += "allow camera https://site" + std::to_string(i) + ".example\n";
  text += "block camera https://site0.example\n";
  const PermissionStore store = read_permission_store(text);
  EXPECT_EQ(store.answers.size(), kMaxPermissionAnswers);
  EXPECT_EQ(stored_answer(store, "https://site0.example", kCamera), false);
  EXPECT_EQ(
      stored_answer(store, "https://site" + std::to_string(kMaxPermissionAnswers) + ".example",
                    kCamera),
      std::nullopt);
}

}  // namespace
}  // namespace orvix::host
