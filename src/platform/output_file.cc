#include "platform/output_file.h"

#include <iostream>
#include <utility>

#include "platform/os.h"
#include "platform/piece_buffer.h"
#include "platform/platform_error.h"

namespace zw {

namespace {

// A stream's bytes to the output file.
class HandleBuffer final : public PieceBuffer {
 public:
  explicit HandleBuffer(os::OutputHandle& handle) : handle_(handle) {}
  bool failed() const { return failed_; }

 protected:
  bool WritePiece(const char* p, size_t n) override {
    if (handle_.Write(p, n)) return true;
    failed_ = true;
    return false;
  }

 private:
  os::OutputHandle& handle_;
  bool failed_ = false;
};

}  // namespace

struct OutputFile::State {
  std::string path;
  Existing existing;
  std::unique_ptr<os::OutputHandle> handle;  // null for standard output, and once committed
  std::unique_ptr<HandleBuffer> buffer;
  std::unique_ptr<std::ostream> file;
  bool toStdout = false;
};

OutputFile::OutputFile(std::string path, Existing existing) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.path = std::move(path);
  s.existing = existing;
  if (s.path == "-") {
    os::StandardOutputAsBytes();
    s.toStdout = true;
    return;
  }
  s.handle = std::make_unique<os::OutputHandle>(s.path);
  s.buffer = std::make_unique<HandleBuffer>(*s.handle);
  s.file = std::make_unique<std::ostream>(s.buffer.get());
}

OutputFile::~OutputFile() = default;

std::ostream& OutputFile::stream() { return state_->toStdout ? std::cout : *state_->file; }

void OutputFile::Commit() {
  State& s = *state_;
  stream().flush();
  if (s.toStdout) {
    if (!std::cout) throw PlatformError("cannot write the standard output");
    return;
  }
  if (s.buffer->failed() || !*s.file) throw s.handle->WriteError();
  // The bytes reach the disk before the name does, so a power cut after the
  // commit cannot leave a journal or report that is there but empty.
  s.handle->Sync();
  s.handle->PutInPlace(s.existing == Existing::kReplace);
}

bool OutputFile::NameTaken(const std::string& path) { return path != "-" && os::NameTaken(path); }

}  // namespace zw
