// The browser behind an engine environment: the DevTools connection to the
// browser target, the pages (web views) it creates, and what belongs to the
// browser rather than a page (new-window targets, downloads).
//
// The shell owns the socket: it feeds every text message to receive() and
// writes what the `send` callback hands it. Single-threaded, like Page.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/result.h"
#include "dev-runtimes/chromium/core/devtools_connection.h"
#include "dev-runtimes/chromium/core/page.h"

namespace orvix::chromium {

struct BrowserOptions {
  // Where the browser writes downloads while they run, as the browser sees
  // it (a Linux path); completed files are moved by the shell.
  std::string download_staging_folder;
  // The folder the shell proposes for downloads (the user's Downloads
  // folder, as the client sees it).
  std::string download_folder;
};

// A new page's starting state.
struct PageOptions {
  ViewMetrics metrics;
  ColorScheme color_scheme = ColorScheme::kAuto;
  PageSettings settings;
  bool visible = true;
};

// "<folder><separator><name>" with the folder's own separator; the name is
// reduced to a plain file name first (no folder parts, no "." or "..").
std::string proposed_download_path(std::string_view folder, std::string_view suggested_name);

class Browser {
 public:
  explicit Browser(std::function<void(std::string text)> send);
  ~Browser();

  // Sets up the browser session (target discovery, new-window capture,
  // download behaviour); `done` reports when pages may be created.
  void start(const BrowserOptions& options, std::function<void(Status)> done);

  // Creates a page; `done` receives it once it is attached and configured,
  // before it has loaded anything. The listener must outlive the page.
  void create_page(PageListener& listener, const PageOptions& options,
                   std::function<void(Result<Page*>)> done);

  // One text message from the DevTools socket.
  void receive(std::string_view text);
  // The socket ended: pending work fails and every page hears
  // kBrowserProcessExited.
  void disconnected(std::string_view reason);

  // Asks the browser to exit (Browser.close).
  void shut_down();

  DevToolsConnection& connection() { return connection_; }
  const BrowserOptions& options() const { return options_; }

  // Page targets that exist in the browser, ours and others (new windows
  // the browser still holds, for instance).
  std::vector<std::string> page_targets() const;
  // New-window targets closed because the host handled them, once the
  // browser confirmed they are gone.
  size_t new_windows_closed() const;

 private:
  friend class Page;
  struct Impl;

  void window_decided(const std::string& target_id, bool handled);
  void document_paused(const Json& params);
  void release_document(const std::string& request, bool block);
  void finish_page(PageListener& listener, const PageOptions& options, const std::string& target,
                   const std::string& session, std::function<void(Result<Page*>)> done);

  DevToolsConnection connection_;
  BrowserOptions options_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace orvix::chromium
