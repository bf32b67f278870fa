/*
 * Probes whether the sandbox tool can build its namespaces by running it once around `true`, and
 * turns a refusal into text for a dialog. check_sandbox skips the probe when sandbox_opted_out
 * accepts the opt-out variable, otherwise spawns the tool synchronously with its standard error
 * captured, and maps a failed spawn or a non-zero wait status to an Error. show_sandbox_refusal
 * then blocks in a modal error dialog until it is closed.
 */
#include "host/gtk/sandbox_check.h"

#include <gtk/gtk.h>

#include <optional>

#include "host/engine/sandbox_refusal.h"
#include "host/gtk/gobject_ptr.h"

namespace orvix::host::gtk {

Status check_sandbox() {
  const char* opt_out = g_getenv(std::string(kSandboxOptOut).c_str());
  if (sandbox_opted_out(opt_out ? std::optional<std::string>(opt_out) : std::nullopt)) {
    return ok_status();
  }
  // The namespaces WebKit asks bubblewrap for, around a program that does
  // nothing.
  const char* argv[] = {kSandboxTool,
                        "--unshare-pid",
                        "--unshare-uts",
                        "--unshare-ipc",
                        "--unshare-net",
                        "--die-with-parent",
                        "--ro-bind",
                        "/",
                        "/",
                        "true",
                        nullptr};
  gchar* err = nullptr;
  gint status = 0;
  GError* error = nullptr;
  const gboolean ran =
      g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_STDOUT_TO_DEV_NULL, nullptr,
                   nullptr, nullptr, &err, &status, &error);
  const GErrorPtr failed(error);
  const std::string output = take_string(err);
  // A spawn that could not start at all leaves `error` set, so `failed` holds GLib's reason here.
  if (!ran) return Error{std::string(failed->message)};
  if (!g_spawn_check_wait_status(status, nullptr)) {
    // A normal exit passes its exit code (exit 1 gives 1); a death by signal passes the raw wait
    // status instead.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : status;
    return Error{sandbox_refusal_reason(output, code)};
  }
  return ok_status();
}

void show_sandbox_refusal(const std::string& reason) {
  GtkWidget* dialog =
      gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s",
                             sandbox_refusal_dialog_text(reason).c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), "Error");
  // Runs a nested main loop, so this returns only after the user closes the dialog.
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}

}  // namespace orvix::host::gtk
