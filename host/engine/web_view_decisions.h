// What the web view answers to the engine's navigation, new-window and
// download events.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvix::host {

// (URL) -> allow. Hooks are asked in order; the first refusal wins.
using NavigationHook = std::function<bool(std::string_view url)>;

bool allow_navigation(std::string_view url, const std::vector<NavigationHook>& hooks);

struct DownloadRequest {
  std::string url;
  std::string proposed_path;
};

// Allowed downloads keep (or replace) the path; refused ones are cancelled.
struct DownloadDecision {
  bool allow = true;
  std::string path;
  friend bool operator==(const DownloadDecision&, const DownloadDecision&) = default;
};

// (request) -> decision; absent means every download is saved where the
// engine proposes.
using DownloadHook = std::function<DownloadDecision(const DownloadRequest&)>;

DownloadDecision decide_download(const DownloadRequest& request, const DownloadHook& hook);

// The events the web view reports while a file drag passes over it.
struct DragPosition {
  int x = 0;
  int y = 0;
  friend bool operator==(const DragPosition&, const DragPosition&) = default;
};

struct DragEvent {
  enum class Kind { kEnter, kOver, kDrop, kLeave };
  Kind kind = Kind::kLeave;
  std::vector<std::string> paths;  // enter and drop
  DragPosition position;           // enter, over and drop
  friend bool operator==(const DragEvent&, const DragEvent&) = default;
};

// "started" while content loads, "finished" once navigation completes.
enum class PageLoad { kStarted, kFinished };

}  // namespace orvix::host
