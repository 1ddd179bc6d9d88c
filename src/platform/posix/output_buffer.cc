#include "platform/posix/output_buffer.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace zw::output_buffer {

namespace {

static_assert(std::atomic<size_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "a signal handler may only use lock-free atomics");

constexpr int kSignals = 65;  // signal numbers 1..64
constexpr size_t kMaxAttributes = 31;

char g_bytes[kCapacity];
std::atomic<size_t> g_length{0};  // bytes in the buffer
std::atomic<size_t> g_sent{0};    // of them, already written out
std::atomic<int> g_in_use{0};  // HeldSignals alive
std::atomic<int> g_stalled{0};
std::atomic<int> g_any_held{0};
std::atomic<int> g_held[kSignals];
char g_attributes[kMaxAttributes];
std::atomic<size_t> g_attributes_length{0};
std::atomic<int> g_write_error{0};  // errno of main code's first failed write

void RaiseHeld() {
  g_any_held.store(0);
  for (int sig = 1; sig < kSignals; ++sig)
    if (g_held[sig].exchange(0)) raise(sig);
}

}  // namespace

// Handlers must not touch the buffer, nor end the program, while one lives;
// on leaving the last one, the signals held back meanwhile are raised.
// The handlers run on the program's one thread and never change g_in_use:
// a plain load and store count it, and the signal fences keep what a
// handler sees in the program's order (no fence of the processor's, which
// every report line would pay for).
HeldSignals::HeldSignals() {
  g_in_use.store(g_in_use.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

HeldSignals::~HeldSignals() {
  std::atomic_signal_fence(std::memory_order_seq_cst);
  const int left = g_in_use.load(std::memory_order_relaxed) - 1;
  g_in_use.store(left, std::memory_order_relaxed);
  // A signal held back before the store is seen below; one after it acts
  // at once.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (left == 0 && g_any_held.load(std::memory_order_relaxed)) RaiseHeld();
}

namespace {

// Main code, inside the section: writes out the unsent bytes. Returns false
// when a held signal interrupted the write, so that the caller leaves the
// section and lets the signal act before going on.
bool WriteUnsent() {
  while (g_sent.load() < g_length.load()) {
    const size_t sent = g_sent.load();
    const ssize_t w = write(STDOUT_FILENO, g_bytes + sent, g_length.load() - sent);
    if (w > 0) g_sent.store(sent + static_cast<size_t>(w));
    if (g_any_held.load()) {
      if (g_sent.load() < g_length.load()) {
        g_stalled.store(1);
        return false;
      }
      break;
    }
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      // The output failed: drop what is left, and keep the reason.
      int expected = 0;
      g_write_error.compare_exchange_strong(expected, w < 0 ? errno : EIO);
      break;
    }
  }
  g_stalled.store(0);
  g_length.store(0);
  g_sent.store(0);
  return true;
}

}  // namespace

void Append(std::string_view bytes) {
  while (!bytes.empty()) {
    if (g_length.load() == kCapacity) Flush();
    HeldSignals scope;
    const size_t length = g_length.load();
    const size_t n = std::min(kCapacity - length, bytes.size());
    std::memcpy(g_bytes + length, bytes.data(), n);
    g_length.store(length + n, std::memory_order_relaxed);  // ordered by the scope's fences
    bytes.remove_prefix(n);
  }
}

void Flush() {
  for (;;) {
    HeldSignals scope;
    if (WriteUnsent()) return;
  }
}

int WriteError() { return g_write_error.load(); }

void NoteAttributes(std::string_view sgr) {
  HeldSignals scope;
  const size_t n = std::min(sgr.size(), kMaxAttributes);
  std::memcpy(g_attributes, sgr.data(), n);
  g_attributes_length.store(n);
}

bool InUse() { return g_in_use.load() != 0; }

void HoldBack(int sig) {
  if (sig <= 0 || sig >= kSignals) return;
  g_held[sig].store(1);
  g_any_held.store(1);
}

bool Stalled() { return g_stalled.load() != 0; }

void WriteOut() {
  const size_t sent = g_sent.load(), length = g_length.load();
  if (sent < length) WriteNow(std::string_view(g_bytes + sent, length - sent));
  g_length.store(0);
  g_sent.store(0);
}

void WriteAttributes() { WriteNow(std::string_view(g_attributes, g_attributes_length.load())); }

// Used by handlers too, so it does not look at held signals.
void WriteNow(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t w = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    bytes.remove_prefix(static_cast<size_t>(w));
  }
}

}  // namespace zw::output_buffer
