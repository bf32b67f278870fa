#include <windows.h>

#include "app/application.h"
#include "app/web_engine.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  orvix::app::run(orvix::app::build_generated_context, orvix::app::web_engine());
}
