// Standard output's buffer, in fixed storage that a signal handler may read,
// so that a signal that ends the program can still write out the report.
//
// Main code appends and flushes. A handler that comes while main code is
// inside Append, Flush or NoteAttributes must leave the buffer alone: it
// holds its signal back (HoldBack), and the signal is raised again as soon
// as main code leaves that call. A write of main code that such a signal
// interrupts (the reader is not reading) marks the output stalled; handlers
// then write nothing to it, so the signal still ends the program at once.
#ifndef ZONEWIPE_PLATFORM_POSIX_OUTPUT_BUFFER_H_
#define ZONEWIPE_PLATFORM_POSIX_OUTPUT_BUFFER_H_

#include <cstddef>
#include <string_view>

namespace zw::output_buffer {

inline constexpr size_t kCapacity = 1 << 16;

// Main code only.
// Appends `bytes`; a full buffer is written out first.
void Append(std::string_view bytes);
// Writes out what is buffered. Write errors are passed over: there is
// nowhere left to report them.
void Flush();
// The errno of the first write of main code that failed, 0 when none: for
// a program that has standard error left to report it on.
int WriteError();
// Keeps `sgr` (at most 31 bytes) as the attributes in effect at the end of
// the buffered bytes.
void NoteAttributes(std::string_view sgr);

// Main code: while one lives (as it does inside the calls above), a signal
// handler holds its signal back; the signals held meanwhile are raised when
// the last one ends. A write to a scenery file holds one (WriteGuard).
class HeldSignals {
 public:
  HeldSignals();
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;
};

// Signal handlers (async-signal-safe).
// True while main code holds a HeldSignals.
bool InUse();
// Raises `sig` again once main code leaves the call it is in.
void HoldBack(int sig);
// Whether a write of main code was left blocked by a signal.
bool Stalled();
// Writes out what is buffered and empties the buffer.
void WriteOut();
// Writes the noted attributes.
void WriteAttributes();
// Writes `bytes` to standard output at once, past the buffer; errors are
// passed over.
void WriteNow(std::string_view bytes);

}  // namespace zw::output_buffer

#endif  // ZONEWIPE_PLATFORM_POSIX_OUTPUT_BUFFER_H_
