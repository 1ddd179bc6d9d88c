#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <random>
#include <vector>

#include "platform/disk.h"
#include "platform/os.h"
#include "platform/platform_error.h"
#include "platform/win/error.h"
#include "platform/win/stop_guard.h"
#include "platform/win/wide_path.h"

namespace zw::os {

namespace {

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

struct OutputHandle::State {
  std::string path;
  HANDLE h = INVALID_HANDLE_VALUE;
  DWORD error = 0;  // the first failed write's error
};

// A temporary name beside it, deleted with the last handle from the start:
// neither Ctrl+C, a closed console nor a killed process leaves it.
OutputHandle::OutputHandle(const std::string& path) : state_(new State) {
  State& s = *state_;
  s.path = path;
  std::random_device seed;
  std::mt19937 random(seed());
  for (int attempt = 0;; ++attempt) {
    const std::string name = s.path + ".tmp-" + std::to_string(random() % 1000000);
    s.h = CreateFileW(Wide(name).c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (s.h != INVALID_HANDLE_VALUE) break;
    const DWORD err = GetLastError();
    if (err != ERROR_FILE_EXISTS || attempt == 100) {
      delete state_;
      throw WinSystemError("create", path, err);
    }
  }
  if (!DeleteOnClose(s.h, true)) {
    const DWORD err = GetLastError();
    CloseHandle(s.h);
    delete state_;
    throw WinSystemError("create", path, err);
  }
}

OutputHandle::~OutputHandle() {
  if (state_->h != INVALID_HANDLE_VALUE) CloseHandle(state_->h);
  delete state_;
}

bool OutputHandle::Write(const char* p, size_t n) {
  while (n > 0) {
    DWORD written = 0;
    if (!WriteFile(state_->h, p, static_cast<DWORD>(n), &written, nullptr)) {
      if (state_->error == 0) state_->error = GetLastError();
      return false;
    }
    if (written == 0) {
      if (state_->error == 0) state_->error = ERROR_WRITE_FAULT;
      return false;
    }
    p += written;
    n -= written;
  }
  return true;
}

PlatformError OutputHandle::WriteError() const {
  if (state_->error != 0) return WinSystemError("write", state_->path, state_->error);
  return PlatformError("cannot write " + ShownPath(state_->path));
}

void OutputHandle::Sync() {
  if (!FlushFileBuffers(state_->h)) throw WinSystemError("write", state_->path, GetLastError());
}

void OutputHandle::PutInPlace(bool replace) {
  State& s = *state_;
  // No stop between keeping the file and naming it.
  StopGuard guard;
  if (!DeleteOnClose(s.h, false)) throw WinSystemError("write", s.path, GetLastError());
  if (!RenameTo(s.h, Wide(s.path), replace)) {
    const DWORD err = GetLastError();
    DeleteOnClose(s.h, true);
    if (!replace && (err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS))
      throw PlatformError("cannot write " + ShownPath(s.path) +
                          ": a file of that name appeared meanwhile; it is left as it is");
    throw WinSystemError("write", s.path, err);
  }
  CloseHandle(s.h);
  s.h = INVALID_HANDLE_VALUE;
}

// The bytes as written: no line-end translation by the C runtime.
void StandardOutputAsBytes() {
  std::fflush(stdout);
  _setmode(_fileno(stdout), _O_BINARY);
}

bool NameTaken(const std::string& path) {
  return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace zw::os
