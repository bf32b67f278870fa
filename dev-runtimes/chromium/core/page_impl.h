// Page internals shared by page.cpp and browser.cpp.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "dev-runtimes/chromium/core/page.h"

namespace orvix::chromium {

struct Page::Impl {
  // Answers that arrive after the page is gone must not touch it.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  std::string binding;
  std::string dispatcher;
  std::vector<ResourceFilter> filters;

  // Navigations by the network request id of their document (the loader
  // id), and the one started by navigate() for a URL that never reaches the
  // network (about:, data:).
  struct Navigation {
    uint64_t id = 0;
    bool error_page = false;
    bool reported = false;  // NavigationCompleted raised
    WebErrorStatus status = WebErrorStatus::kUnknown;
    int http_status = 0;
  };
  uint64_t next_navigation = 1;
  std::map<std::string, Navigation> navigations;  // by loader id
  std::optional<uint64_t> local_navigation;

  // Requests held for the listener, by our id: the Fetch request id and the
  // session it paused on.
  uint64_t next_request = 1;
  std::map<uint64_t, std::pair<std::string, std::string>> held_requests;

  // The host's document scripts in order (id, source), and the frames that
  // run in a process of their own, by session, with their ids of the same
  // scripts.
  std::vector<std::pair<std::string, std::string>> scripts;
  std::map<std::string, std::map<std::string, std::string>> frame_sessions;

  // Default-world execution contexts and their frames.
  std::map<int64_t, std::string> contexts;
  std::string document_url = "about:blank";  // the top-level document's
  std::set<std::string> frames;              // every frame of the page, for downloads

  // New windows the page asked for, waiting for their targets.
  std::deque<NewWindowDecision> window_decisions;

  struct Download {
    std::string result_file_path;
    bool decided = false;
    bool cancelled = false;
    std::optional<DownloadProgress> held;  // finished before the decision
  };
  std::map<std::string, Download> downloads;

  uint64_t next_dialog = 1;
  std::optional<std::string> open_dialog;

  bool screencast_wanted = false;
  bool screencast_running = false;
  ScreencastOptions screencast;
  bool visible = true;
};

}  // namespace orvix::chromium
