// Which running windows the installer answers before it replaces the client.
// Any program can register a window of the client's class or show a dialog
// with the client's title, so these only find candidates: a window is
// answered only when its process runs the installed client's file (the
// platform adapter compares the files themselves, so a client started through
// a short name, a substituted drive or a linked folder is found as well).
#pragma once

#include <string>
#include <string_view>

namespace orvix::installer {

// The client's executable inside `install_dir`: "<dir>\<exe>" with one
// backslash between, whatever the separators and trailing separators
// `install_dir` was given with.
std::string installed_client_path(std::string_view install_dir, std::string_view exe_name);

enum class CloseRequest {
  None,
  // The client's main window: WM_CLOSE ends the client as its close box does.
  CloseWindow,
  // The client's missing-runtime dialog, shown before its main window can
  // close: its OK button ends the client as the user's answer does.
  AnswerDialog,
};

// What to send a top-level window of the installed client's process, by its
// window class and title.
CloseRequest close_request_for(std::string_view window_class, std::string_view title,
                               std::string_view client_window_class);

}  // namespace orvix::installer
