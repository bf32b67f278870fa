// Test-only build of the Linux client: the client itself, with one more
// window listener that writes the window's drag events to standard error,
// where the system test reads them (nothing in the client acts on them, so
// they cannot be seen from outside otherwise). Never shipped.
#include <cstdio>
#include <string>
#include <variant>

#include "app/application.h"
#include "app/entry.h"
#include "app/web_engine.h"

namespace orvix::app {
namespace {

std::string where(const host::PhysicalPosition& p) {
  return " @" + std::to_string(p.x) + "," + std::to_string(p.y);
}

std::string joined(const std::vector<std::string>& paths) {
  std::string text;
  for (const auto& path : paths) text += " " + path;
  return text;
}

void log_drag(host::WindowEvent& event) {
  std::string line;
  if (auto* e = std::get_if<host::event::DragEntered>(&event)) {
    line = "drag enter" + joined(e->paths) + where(e->position);
  } else if (auto* e = std::get_if<host::event::DragOver>(&event)) {
    line = "drag over" + where(e->position);
  } else if (auto* e = std::get_if<host::event::DragDropped>(&event)) {
    line = "drag drop" + joined(e->paths) + where(e->position);
  } else if (std::holds_alternative<host::event::DragLeft>(event)) {
    line = "drag leave";
  } else {
    return;
  }
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

}  // namespace

void program() {
  host::WebEngine engine = web_engine();
  engine.create_webview = [create = engine.create_webview](const host::WebviewRequest& request) {
    request.window.add_event_listener(log_drag);
    return create(request);
  };
  run(build_generated_context, std::move(engine));
}

}  // namespace orvix::app
