// The pause of both keyboards: a wait of so many milliseconds that a key
// press ends early, the key left waiting. Each system says how it waits for
// its input; the deadline and its loop are this one.
#ifndef ZONEWIPE_PLATFORM_PAUSE_LOOP_H_
#define ZONEWIPE_PLATFORM_PAUSE_LOOP_H_

#include <chrono>

namespace zw {

enum class PauseWait {
  kGoOn,  // nothing that ends the pause came: wait on until the deadline
  kEnd,   // a key came, the time is up, or waiting failed: the pause ends
};

// Calls `wait(left)` (left > 0, in milliseconds: wait at most that long for
// input) until it says kEnd or `milliseconds` have passed.
template <typename Wait>
void PauseLoop(int milliseconds, Wait wait) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          end - std::chrono::steady_clock::now()).count();
    if (left <= 0 || wait(static_cast<long long>(left)) == PauseWait::kEnd) return;
  }
}

}  // namespace zw

#endif  // ZONEWIPE_PLATFORM_PAUSE_LOOP_H_
