#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <iostream>
#include <random>
#include <vector>

#include "platform/disk.h"
#include "platform/output_file.h"
#include "platform/piece_buffer.h"
#include "platform/platform_error.h"
#include "platform/wide_text.h"
#include "platform/win/error.h"
#include "platform/win/wide_path.h"
#include "platform/win/stop_guard.h"

namespace zw {

namespace {

// A stream's bytes to a file handle; the first failed write's error is
// kept.
class HandleBuffer : public PieceBuffer {
 public:
  explicit HandleBuffer(HANDLE h) : h_(h) {}
  DWORD error() const { return error_; }

 protected:
  bool WritePiece(const char* p, size_t n) override {
    while (n > 0) {
      DWORD written = 0;
      if (!WriteFile(h_, p, static_cast<DWORD>(n), &written, nullptr)) {
        error_ = GetLastError();
        return false;
      }
      if (written == 0) {
        error_ = ERROR_WRITE_FAULT;
        return false;
      }
      p += written;
      n -= written;
    }
    return true;
  }

 private:
  HANDLE h_;
  DWORD error_ = 0;
};

// Whether the file behind `h` is deleted when its last handle closes, as
// it is when the process ends in any way, also when it is killed.
bool DeleteOnClose(HANDLE h, bool on) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = on ? TRUE : FALSE;
  return SetFileInformationByHandle(h, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

// Gives the file behind `h` the name `path`; false with the error set.
bool RenameTo(HANDLE h, const std::wstring& path, bool replace) {
  std::vector<unsigned char> storage(sizeof(FILE_RENAME_INFO) + path.size() * sizeof(wchar_t));
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(storage.data());
  info->ReplaceIfExists = replace ? TRUE : FALSE;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(path.size() * sizeof(wchar_t));
  std::copy(path.begin(), path.end(), info->FileName);
  info->FileName[path.size()] = L'\0';
  return SetFileInformationByHandle(h, FileRenameInfo, info, static_cast<DWORD>(storage.size())) != 0;
}

}  // namespace

struct OutputFile::State {
  std::string path;
  Existing existing;
  HANDLE h = INVALID_HANDLE_VALUE;
  std::unique_ptr<HandleBuffer> buffer;
  std::unique_ptr<std::ostream> file;
  bool toStdout = false;
};

OutputFile::OutputFile(std::string path, Existing existing) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.path = std::move(path);
  s.existing = existing;
  if (s.path == "-") {
    // The bytes as written: no line-end translation by the C runtime.
    std::fflush(stdout);
    _setmode(_fileno(stdout), _O_BINARY);
    s.toStdout = true;
    return;
  }
  // A temporary name beside it, deleted with the last handle from the
  // start: neither Ctrl+C, a closed console nor a killed process leaves it.
  std::random_device seed;
  std::mt19937 random(seed());
  for (int attempt = 0;; ++attempt) {
    const std::string name = s.path + ".tmp-" + std::to_string(random() % 1000000);
    s.h = CreateFileW(Wide(name).c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (s.h != INVALID_HANDLE_VALUE) break;
    const DWORD err = GetLastError();
    if (err != ERROR_FILE_EXISTS || attempt == 100) throw WinSystemError("create", s.path, err);
  }
  if (!DeleteOnClose(s.h, true)) {
    const DWORD err = GetLastError();
    CloseHandle(s.h);
    s.h = INVALID_HANDLE_VALUE;
    throw WinSystemError("create", s.path, err);
  }
  s.buffer = std::make_unique<HandleBuffer>(s.h);
  s.file = std::make_unique<std::ostream>(s.buffer.get());
}

OutputFile::~OutputFile() {
  if (state_->h != INVALID_HANDLE_VALUE) CloseHandle(state_->h);
}

std::ostream& OutputFile::stream() { return state_->toStdout ? std::cout : *state_->file; }

void OutputFile::Commit() {
  State& s = *state_;
  stream().flush();
  if (s.toStdout) {
    if (!std::cout) throw PlatformError("cannot write the standard output");
    return;
  }
  if (s.buffer->error() != 0) throw WinSystemError("write", s.path, s.buffer->error());
  if (!*s.file) throw PlatformError("cannot write " + ShownPath(s.path));
  // The bytes reach the disk before the name does, so a power cut after the
  // commit cannot leave a journal or report that is there but empty.
  if (!FlushFileBuffers(s.h)) throw WinSystemError("write", s.path, GetLastError());
  {
    // No stop between keeping the file and naming it.
    StopGuard guard;
    if (!DeleteOnClose(s.h, false)) throw WinSystemError("write", s.path, GetLastError());
    if (!RenameTo(s.h, Wide(s.path), s.existing == Existing::kReplace)) {
      const DWORD err = GetLastError();
      DeleteOnClose(s.h, true);
      if (s.existing == Existing::kKeep && (err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS))
        throw PlatformError("cannot write " + ShownPath(s.path) +
                            ": a file of that name appeared meanwhile; it is left as it is");
      throw WinSystemError("write", s.path, err);
    }
    CloseHandle(s.h);
    s.h = INVALID_HANDLE_VALUE;
  }
}

bool OutputFile::NameTaken(const std::string& path) {
  return path != "-" && GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace zw
