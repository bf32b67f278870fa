#include "dev-runtimes/chromium/core/browser.h"

#include <algorithm>
#include <set>
#include <utility>

#include "dev-runtimes/chromium/core/page_impl.h"

namespace orvix::chromium {
namespace {

// A suggested name reduced to one plain file name: the server named it, and
// it must not climb out of the download folder.
std::string plain_file_name(std::string_view name) {
  const size_t slash = name.find_last_of("/\\");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  std::string out;
  for (char c : name) {
    const bool reserved = static_cast<unsigned char>(c) < 0x20 || c == ':' || c == '*' ||
                          c == '?' || c == '"' || c == '<' || c == '>' || c == '|';
    out.push_back(reserved ? '_' : c);
  }
  while (!out.empty() && (out.back() == '.' || out.back() == ' ')) out.pop_back();
  if (out.empty()) out = "download";
  return out;
}

}  // namespace

std::string proposed_download_path(std::string_view folder, std::string_view suggested_name) {
  std::string path(folder);
  const char sep = folder.find('\\') != std::string_view::npos ? '\\' : '/';
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path.push_back(sep);
  return path + plain_file_name(suggested_name);
}

struct Browser::Impl {
  std::vector<std::unique_ptr<Page>> pages;
  // Targets auto-attached before their creator heard of them.
  std::map<std::string, std::string> attached;  // target id -> session
  // Pages being created, by target id.
  struct Creation {
    PageListener* listener;
    PageOptions options;
    std::function<void(Result<Page*>)> done;
  };
  std::map<std::string, Creation> creating;
  std::set<std::string> page_targets;
  int creates_in_flight = 0;
  std::set<std::string> closing_windows;
  size_t windows_closed = 0;
  // What the browser said about each target (type, opener), and the host's
  // verdict on each new window: its document request waits for it.
  struct Target {
    std::string type;
    std::string opener;
  };
  std::map<std::string, Target> targets;
  std::map<std::string, bool> window_handled;
  std::map<std::string, std::string> held_documents;  // target -> Fetch request id

  bool any_window_announced() const {
    for (const auto& p : pages) {
      if (!p->closed() && !p->impl_->window_decisions.empty()) return true;
    }
    return false;
  }

  Page* page_by_target(const std::string& target_id) {
    for (auto& p : pages) {
      if (p->target_id() == target_id) return p.get();
    }
    return nullptr;
  }
};

Browser::Browser(std::function<void(std::string)> send)
    : connection_(std::move(send)), impl_(std::make_unique<Impl>()) {}

Browser::~Browser() = default;

void Browser::receive(std::string_view text) { connection_.receive(text); }

void Browser::disconnected(std::string_view reason) {
  connection_.disconnect(reason);
  auto creating = std::move(impl_->creating);
  impl_->creating.clear();
  for (auto& [id, c] : creating)
    c.done(Error{"the browser connection closed: " + std::string(reason)});
  for (auto& page : impl_->pages) page->browser_gone();
}

void Browser::shut_down() { connection_.send("Browser.close"); }

size_t Browser::new_windows_closed() const { return impl_->windows_closed; }

void Browser::window_decided(const std::string& target_id, bool handled) {
  impl_->window_handled[target_id] = handled;
  if (handled) impl_->closing_windows.insert(target_id);
  auto held = impl_->held_documents.find(target_id);
  if (held == impl_->held_documents.end()) return;
  const std::string request = held->second;
  impl_->held_documents.erase(held);
  release_document(request, handled);
}

void Browser::release_document(const std::string& request, bool block) {
  if (block) {
    connection_.send("Fetch.failRequest", {{"requestId", request}, {"errorReason", "Aborted"}});
  } else {
    connection_.send("Fetch.continueRequest", {{"requestId", request}});
  }
}

void Browser::document_paused(const Json& p) {
  const std::string request = p.value("requestId", std::string());
  const std::string frame = p.value("frameId", std::string());
  for (const auto& page : impl_->pages) {
    // Our own pages' documents go on here; their own session decides.
    if (!page->closed() && page->owns_frame(frame)) return release_document(request, false);
  }
  if (auto verdict = impl_->window_handled.find(frame); verdict != impl_->window_handled.end()) {
    return release_document(request, verdict->second);
  }
  auto target = impl_->targets.find(frame);
  const bool ours_opened = target != impl_->targets.end() && target->second.type == "page" &&
                           !target->second.opener.empty() &&
                           impl_->page_by_target(target->second.opener);
  const bool maybe_window = target == impl_->targets.end() && impl_->any_window_announced();
  if (ours_opened || maybe_window) {
    impl_->held_documents[frame] = request;  // until window_decided
    return;
  }
  release_document(request, false);
}

std::vector<std::string> Browser::page_targets() const {
  return {impl_->page_targets.begin(), impl_->page_targets.end()};
}

void Browser::start(const BrowserOptions& options, std::function<void(Status)> done) {
  options_ = options;
  auto& c = connection_;
  c.on("Target.attachedToTarget", std::string(), [this](const Json& p, const std::string&) {
    const Json info = p.value("targetInfo", Json::object());
    const std::string target = info.value("targetId", std::string());
    const std::string session = p.value("sessionId", std::string());
    const std::string opener = info.value("openerId", std::string());
    if (Page* owner = opener.empty() ? nullptr : impl_->page_by_target(opener)) {
      owner->window_target_attached(target, session, info.value("url", std::string()));
      return;
    }
    const std::string url = info.value("url", std::string());
    auto creation = impl_->creating.find(target);
    if (creation != impl_->creating.end()) {
      auto c = std::move(creation->second);
      impl_->creating.erase(creation);
      finish_page(*c.listener, c.options, target, session, std::move(c.done));
      return;
    }
    const bool page = info.value("type", std::string()) == "page";
    // One of ours whose createTarget answer is still on its way: held until
    // the answer claims it.
    if (page && impl_->creates_in_flight > 0 && url == "about:blank") {
      impl_->attached[target] = session;
      return;
    }
    // A window opened without an opener (rel=noopener, a noopener feature)
    // carries no openerId: it belongs to the page that announced it.
    if (page && p.value("waitingForDebugger", false)) {
      for (auto& owner : impl_->pages) {
        if (!owner->closed() && !owner->impl_->window_decisions.empty()) {
          return owner->window_target_attached(target, session, url);
        }
      }
    }
    // Anything else the browser opens on its own runs as it would.
    if (p.value("waitingForDebugger", false)) {
      connection_.send("Runtime.runIfWaitingForDebugger", Json::object(), session);
    }
  });
  c.on("Fetch.requestPaused", std::string(),
       [this](const Json& p, const std::string&) { document_paused(p); });
  c.on("Target.targetCreated", std::string(), [this](const Json& p, const std::string&) {
    const Json info = p.value("targetInfo", Json::object());
    impl_->targets[info.value("targetId", std::string())] = {info.value("type", std::string()),
                                                             info.value("openerId", std::string())};
    if (info.value("type", std::string()) == "page") {
      impl_->page_targets.insert(info.value("targetId", std::string()));
    }
  });
  c.on("Target.targetDestroyed", std::string(), [this](const Json& p, const std::string&) {
    const std::string target = p.value("targetId", std::string());
    impl_->page_targets.erase(target);
    impl_->attached.erase(target);
    if (impl_->closing_windows.erase(target)) ++impl_->windows_closed;
    impl_->targets.erase(target);
    impl_->window_handled.erase(target);
    impl_->held_documents.erase(target);
    if (Page* page = impl_->page_by_target(target)) page->target_gone();
  });
  c.on("Browser.downloadWillBegin", std::string(), [this](const Json& p, const std::string&) {
    const std::string frame = p.value("frameId", std::string());
    for (auto& page : impl_->pages) {
      if (!page->closed() && page->owns_frame(frame)) return page->download_will_begin(p);
    }
    // No web view of ours started it: nothing may land unasked.
    connection_.send("Browser.cancelDownload", {{"guid", p.value("guid", std::string())}});
  });
  c.on("Browser.downloadProgress", std::string(), [this](const Json& p, const std::string&) {
    for (auto& page : impl_->pages) page->download_progress(p);
  });

  struct Progress {
    int left = 0;
    std::optional<std::string> error;
    std::function<void(Status)> done;
  };
  auto progress = std::make_shared<Progress>();
  progress->done = std::move(done);
  auto step = [this, progress](std::string_view method, Json params) {
    ++progress->left;
    connection_.send(method, std::move(params), {}, [progress](CommandResult r) {
      if (!r && !progress->error) progress->error = r.error();
      if (--progress->left == 0) {
        progress->done(progress->error ? Status(Error{*progress->error}) : ok_status());
      }
    });
  };
  step("Target.setDiscoverTargets", {{"discover", true}});
  // Every new page target, new windows included, is attached and held before
  // it runs anything: ours are configured first, new windows are decided.
  step("Target.setAutoAttach", {{"autoAttach", true},
                                {"waitForDebuggerOnStart", true},
                                {"flatten", true},
                                {"filter", Json::array({{{"type", "page"}}})}});
  // A new window's first document request can leave before the window is
  // attached; held here at the browser, it waits for the host's verdict.
  step("Fetch.enable",
       {{"patterns",
         Json::array(
             {{{"urlPattern", "*"}, {"resourceType", "Document"}, {"requestStage", "Request"}}})}});
  step("Browser.setDownloadBehavior", {{"behavior", "allowAndName"},
                                       {"downloadPath", options.download_staging_folder},
                                       {"eventsEnabled", true}});
}

void Browser::create_page(PageListener& listener, const PageOptions& options,
                          std::function<void(Result<Page*>)> done) {
  ++impl_->creates_in_flight;
  connection_.send("Target.createTarget", {{"url", "about:blank"}}, {},
                   [this, &listener, options, done = std::move(done)](CommandResult r) mutable {
                     --impl_->creates_in_flight;
                     if (!r) return done(Error{r.error()});
                     const std::string target = r->value("targetId", std::string());
                     auto attached = impl_->attached.find(target);
                     if (attached != impl_->attached.end()) {
                       const std::string session = attached->second;
                       impl_->attached.erase(attached);
                       return finish_page(listener, options, target, session, std::move(done));
                     }
                     // The attach event comes later; its handler finishes.
                     impl_->creating[target] = {&listener, options, std::move(done)};
                   });
}

void Browser::finish_page(PageListener& listener, const PageOptions& options,
                          const std::string& target, const std::string& session,
                          std::function<void(Result<Page*>)> done) {
  auto page = std::unique_ptr<Page>(new Page(*this, listener, target, session));
  Page* raw = page.get();
  impl_->pages.push_back(std::move(page));
  raw->subscribe();
  raw->configure(options, [this, raw, done = std::move(done)](Status s) {
    if (!s) {
      std::erase_if(impl_->pages, [raw](const auto& p) { return p.get() == raw; });
      return done(Error{s.error()});
    }
    done(raw);
  });
}

}  // namespace orvix::chromium
