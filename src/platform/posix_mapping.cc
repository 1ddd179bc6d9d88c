#include "platform/posix_mapping.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

namespace zw {

namespace {

// The address ranges of the live mappings, for the bus error handler. The
// handler runs on the thread whose read faulted, between two instructions
// of that read, so plain atomics suffice; a range is cleared before its
// pages are unmapped.
struct Slot {
  std::atomic<uintptr_t> begin{0};
  std::atomic<uintptr_t> end{0};  // rounded up to whole pages
  std::atomic<int> faulted{0};
};
constexpr int kSlots = 8;
Slot slots[kSlots];
uintptr_t pageSize = 4096;
struct sigaction previousAction;

void OnBusError(int sig, siginfo_t* info, void*) {
  const auto at = reinterpret_cast<uintptr_t>(info->si_addr);
  if (info->si_code > 0) {  // raised by a fault, not sent by a process
    for (Slot& slot : slots) {
      const uintptr_t begin = slot.begin.load(std::memory_order_relaxed);
      const uintptr_t end = slot.end.load(std::memory_order_relaxed);
      if (at < begin || at >= end) continue;
      // Zero pages from the faulting one to the mapping's end: the read
      // goes on, and so does every later one, without another fault.
      const uintptr_t page = at & ~(pageSize - 1);
      void* zeros = mmap(reinterpret_cast<void*>(page), end - page, PROT_READ,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
      if (zeros == MAP_FAILED) break;
      slot.faulted.store(1, std::memory_order_relaxed);
      return;
    }
  }
  // Not a read of one of these mappings: the action before this one takes
  // the signal (by default the process ends with a core). A fault repeats
  // once the handler returns; a sent signal is sent again.
  sigaction(SIGBUS, &previousAction, nullptr);
  if (info->si_code <= 0) raise(sig);
}

bool InstallHandler() {
  static const bool installed = [] {
    const long page = sysconf(_SC_PAGESIZE);
    if (page > 0) pageSize = static_cast<uintptr_t>(page);
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGBUS, &action, &previousAction) == 0;
  }();
  return installed;
}

class PosixMapping final : public MappedBytes {
 public:
  PosixMapping(const uint8_t* data, size_t size, Slot& slot)
      : data_(data), size_(size), slot_(slot) {}
  ~PosixMapping() override {
    const uintptr_t end = slot_.end.load(std::memory_order_relaxed);
    const uintptr_t begin = slot_.begin.load(std::memory_order_relaxed);
    slot_.begin.store(0, std::memory_order_relaxed);
    slot_.end.store(0, std::memory_order_relaxed);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    munmap(reinterpret_cast<void*>(begin), end - begin);
  }
  const uint8_t* data() const override { return data_; }
  size_t size() const override { return size_; }
  bool Faulted() const override {
    std::atomic_signal_fence(std::memory_order_seq_cst);
    return slot_.faulted.load(std::memory_order_relaxed) != 0;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  Slot& slot_;
};

}  // namespace

std::unique_ptr<MappedBytes> MapFileReadOnly(int fd, size_t size) {
  if (size == 0 || !InstallHandler()) return nullptr;
  Slot* slot = nullptr;
  for (Slot& s : slots)
    if (s.begin.load(std::memory_order_relaxed) == 0) {
      slot = &s;
      break;
    }
  if (!slot) return nullptr;
  void* at = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
  if (at == MAP_FAILED) return nullptr;
  const auto begin = reinterpret_cast<uintptr_t>(at);
  slot->faulted.store(0, std::memory_order_relaxed);
  slot->end.store(begin + ((size + pageSize - 1) & ~(pageSize - 1)), std::memory_order_relaxed);
  slot->begin.store(begin, std::memory_order_relaxed);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  return std::make_unique<PosixMapping>(static_cast<const uint8_t*>(at), size, *slot);
}

}  // namespace zw
