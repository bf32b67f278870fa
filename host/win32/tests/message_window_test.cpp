#include "host/win32/message_window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "base/fatal.h"
#include "host/shell/callback_guard.h"
#include "host/win32/shell_messages.h"
#include "host/win32/tests/pump.h"
#include "host/win32/timer_thread.h"

namespace orvix::host::win32 {
namespace {

using testing::pump_until;

TEST(MessageWindow, WorkFromOtherThreadsRunsOnTheMainThreadInOrder) {
  int wake_ups = 0;
  auto window = MessageWindow::create([&] { ++wake_ups; });
  ASSERT_TRUE(window.ok()) << window.error();
  const DWORD main_thread = GetCurrentThreadId();
  std::vector<int> order;
  std::atomic<bool> wrong_thread = false;
  std::thread worker([&] {
    for (int i = 0; i < 50; ++i) {
      ASSERT_TRUE((*window)
                      ->post([&, i] {
                        if (GetCurrentThreadId() != main_thread) wrong_thread = true;
                        order.push_back(i);
                      })
                      .ok());
    }
  });
  worker.join();
  ASSERT_TRUE(pump_until([&] { return order.size() == 50; }));
  EXPECT_FALSE(wrong_thread);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(order[i], i);
  EXPECT_GE(wake_ups, 1);
}

TEST(MessageWindow, WorkMayQueueMoreWork) {
  auto window = MessageWindow::create(nullptr);
  ASSERT_TRUE(window.ok());
  bool second = false;
  ASSERT_TRUE(
      (*window)->post([&] { ASSERT_TRUE((*window)->post([&] { second = true; }).ok()); }).ok());
  EXPECT_TRUE(pump_until([&] { return second; }));
}

TEST(MessageWindow, NeverVisible) {
  auto window = MessageWindow::create(nullptr);
  ASSERT_TRUE(window.ok());
  EXPECT_FALSE(IsWindowVisible((*window)->hwnd()));
  RECT rect{};
  GetWindowRect((*window)->hwnd(), &rect);
  EXPECT_EQ(rect.right - rect.left, 0);
  EXPECT_EQ(rect.bottom - rect.top, 0);
  const LONG_PTR ex = GetWindowLongPtrW((*window)->hwnd(), GWL_EXSTYLE);
  EXPECT_TRUE(ex & WS_EX_NOACTIVATE);
  EXPECT_TRUE(ex & WS_EX_TOOLWINDOW);
}

TEST(MessageWindow, AFatalErrorInQueuedWorkSurfacesAfterDispatch) {
  auto window = MessageWindow::create(nullptr);
  ASSERT_TRUE(window.ok());
  ASSERT_TRUE((*window)->post([] { throw FatalError("boom"); }).ok());
  try {
    // The throw ends the pump; only a lost error runs into the limit.
    pump_until([] { return false; });
    FAIL() << "the fatal error was lost";
  } catch (const FatalError& error) {
    EXPECT_EQ(error.message(), "boom");
  }
  EXPECT_FALSE(has_kept_fatal());
}

// A registration that fails must stop the shell where it happened, not leave
// it treating WM_NULL as its own message.
TEST(RegisteredMessages, AFailedRegistrationIsFatalWhereItWasMade) {
  const SourceLocation here = SourceLocation::current();
  try {
    checked_window_message(0, "Velmora.Test", ERROR_NOT_ENOUGH_MEMORY, here);
    FAIL() << "no fatal error";
  } catch (const FatalError& error) {
    EXPECT_TRUE(error.message().starts_with("RegisterWindowMessage failed for \"Velmora.Test\": "))
        << error.message();
    EXPECT_NE(error.message().find("(os error 8)"), std::string::npos) << error.message();
    EXPECT_EQ(error.where().line(), here.line());
  }
  EXPECT_EQ(checked_window_message(0xC123, "Velmora.Test", 0, here), 0xC123u);
  EXPECT_NE(register_window_message("Velmora.Test"), 0u);
  EXPECT_EQ(register_window_message("Velmora.Test"), register_window_message(L"Velmora.Test"));
}

TEST(TimerThread, ADeadlineWakesTheLoop) {
  std::shared_ptr<MessageWindow> window;
  int wake_ups = 0;
  auto created = MessageWindow::create([&] { ++wake_ups; });
  ASSERT_TRUE(created.ok());
  window = std::move(*created);
  auto timer = TimerThread::start([window] { (void)window->wake_up(); });
  ASSERT_TRUE(timer.ok()) << timer.error();
  (*timer)->wake_at(TimerThread::Clock::now() + std::chrono::milliseconds(20));
  EXPECT_TRUE(pump_until([&] { return wake_ups > 0; }));
}

}  // namespace
}  // namespace orvix::host::win32
