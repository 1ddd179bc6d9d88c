/*
 * Raises a signal in the test's own process while a SignalHold is alive, and checks that its
 * handler runs only once the hold's scope closes.
 */
#include <signal.h>

#include <gtest/gtest.h>

#include "platform/posix/signal_hold.h"

namespace zw {
namespace {

volatile sig_atomic_t g_delivered = 0;

TEST(SignalHoldTest, ASignalDuringTheHoldIsDeliveredWhenItEnds) {
  struct sigaction sa {}, old {};
  sa.sa_handler = [](int) { g_delivered = 1; };
  sigaction(SIGUSR1, &sa, &old);
  {
    const SignalHold hold;
    raise(SIGUSR1);
    EXPECT_EQ(g_delivered, 0);
  }
  EXPECT_EQ(g_delivered, 1);
  sigaction(SIGUSR1, &old, nullptr);
}

}  // namespace
}  // namespace zw
