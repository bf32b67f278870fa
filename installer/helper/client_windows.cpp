#include "installer/helper/client_windows.h"

#include "host/engine/missing_runtime.h"

namespace orvix::installer {
namespace {

// The window class of every dialog box, the task dialog included.
constexpr std::string_view kDialogClass = "#32770";

std::string with_backslashes(std::string_view path) {
  std::string out(path);
  for (char& c : out) {
    if (c == '/') c = '\\';
  }
  return out;
}

}  // namespace

std::string installed_client_path(std::string_view install_dir, std::string_view exe_name) {
  std::string dir = with_backslashes(install_dir);
  while (!dir.empty() && dir.back() == '\\') dir.pop_back();
  return dir + "\\" + std::string(exe_name);
}

CloseRequest close_request_for(std::string_view window_class, std::string_view title,
                               std::string_view client_window_class) {
  if (!client_window_class.empty() && window_class == client_window_class) {
    return CloseRequest::CloseWindow;
  }
  // Other dialogs of the client (a download's save dialog) are the user's business.
  if (window_class == kDialogClass && title == host::kMissingRuntimeTitle) {
    return CloseRequest::AnswerDialog;
  }
  return CloseRequest::None;
}

}  // namespace orvix::installer
