// The find bar: a small bar over the web view's top right corner with an
// entry, the match count, previous, next and close. The engine's find
// controller searches as the user types; Enter and Shift+Enter go to the
// next and previous match and Escape closes the bar.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "host/engine/engine_languages.h"
#include "host/gtk/gobject_ptr.h"

namespace orvix::host::gtk {

class FindBar {
 public:
  // Builds the bar for `view`, hidden; the caller places `widget()`.
  FindBar(WebKitWebView* view, UiLanguage language);
  ~FindBar();
  FindBar(const FindBar&) = delete;
  FindBar& operator=(const FindBar&) = delete;

  GtkWidget* widget() const { return bar_.get(); }
  // Shows the bar with its text selected, ready for typing.
  void open();
  // Hides the bar, clears the page's highlights and gives the keys back to
  // the page.
  void close();
  void next();
  void previous();

 private:
  void search();
  void show_count(unsigned matches);
  static void on_changed(GtkEditable*, gpointer self);
  static gboolean on_key(GtkWidget*, GdkEventKey* event, gpointer self);
  static void on_counted(WebKitFindController*, guint matches, gpointer self);
  static void on_failed(WebKitFindController*, gpointer self);

  WebKitWebView* view_;
  UiLanguage language_;
  // Held, so that the bar and its signals can be taken down here whichever
  // of the bar and the view goes first.
  GObjectPtr<GtkWidget> bar_;
  GObjectPtr<WebKitFindController> finder_;
  GtkWidget* entry_ = nullptr;
  GtkWidget* count_ = nullptr;
};

}  // namespace orvix::host::gtk
