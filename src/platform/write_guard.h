// Held around a write to a scenery file that must land whole or not at all
// (a record, or a span of records): a stop of the program (Ctrl+C, a
// signal, the console closed) comes before the write or after it, never
// inside it. The disk takes it for every such write, in one place (the
// system's file, WriteReplacing); the implementation of each system says
// why it is enough there.
#ifndef ZONEWIPE_PLATFORM_WRITE_GUARD_H_
#define ZONEWIPE_PLATFORM_WRITE_GUARD_H_

namespace zw {

class WriteGuard {
 public:
  WriteGuard();
  ~WriteGuard();
  WriteGuard(const WriteGuard&) = delete;
  WriteGuard& operator=(const WriteGuard&) = delete;

 private:
  // The system's own state of the guard.
  alignas(8) unsigned char state_[128];
};

}  // namespace zw

#endif  // ZONEWIPE_PLATFORM_WRITE_GUARD_H_
