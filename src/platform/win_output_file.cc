/*
 * Writes output to a temporary file beside the target, which Commit moves to the real name, so a
 * run that fails earlier leaves an existing target as it was. For "-" the output goes to std::cout
 * and no file is made. Commit must come last: without it the destructor deletes the temporary
 * file.
 */
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <iostream>
#include <random>

#include "platform/disk.h"
#include "platform/output_file.h"
#include "platform/platform_error.h"
#include "platform/wide_text.h"
#include "platform/win_error.h"

namespace zw {

namespace {

std::wstring Wide(const std::string& utf8) {
  const std::u16string w = Utf8ToWide(utf8);
  return std::wstring(w.begin(), w.end());
}

}  // namespace

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
  if (path_ == "-") {
    // The bytes as written: no line-end translation by the C runtime.
    std::fflush(stdout);
    // The flush comes first so that text already buffered still goes out in the old mode.
    _setmode(_fileno(stdout), _O_BINARY);
    stdout_ = &std::cout;
    return;
  }
  std::random_device seed;
  std::mt19937 random(seed());
  for (int attempt = 0;; ++attempt) {
    const std::string name = path_ + ".tmp-" + std::to_string(random() % 1000000);
    HANDLE h = CreateFileW(Wide(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      // The handle shares access with no one, so it must be closed before file_ can open the same
      // name.
      CloseHandle(h);
      temporary_ = name;
      break;
    }
    const DWORD err = GetLastError();
    if (err != ERROR_FILE_EXISTS || attempt == 100) throw WinSystemError("create", path_, err);
  }
  file_.open(Wide(temporary_).c_str(), std::ios::binary | std::ios::trunc);
  if (!file_) {
    // A throwing constructor gets no destructor call, so the temporary file is removed here.
    DeleteFileW(Wide(temporary_).c_str());
    throw PlatformError("cannot create " + ShownPath(path_));
  }
}

OutputFile::~OutputFile() {
  // temporary_ is empty for standard output, which leaves nothing to delete.
  if (!committed_ && !temporary_.empty()) {
    file_.close();
    DeleteFileW(Wide(temporary_).c_str());
  }
}

void OutputFile::Commit() {
  stream().flush();
  if (stdout_) {
    if (!*stdout_) throw PlatformError("cannot write the standard output");
    committed_ = true;
    return;
  }
  file_.close();
  // Stream errors stay set, so this one check covers earlier failed writes as well as the close.
  if (!file_) throw PlatformError("cannot write " + ShownPath(path_));
  // The bytes reach the disk before the name does, so a power cut after the
  // rename cannot leave a journal or report that is there but empty.
  HANDLE h = CreateFileW(Wide(temporary_).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw WinSystemError("write", path_, GetLastError());
  const bool flushed = FlushFileBuffers(h) != 0;
  // Read before CloseHandle, which may change it.
  const DWORD err = GetLastError();
  CloseHandle(h);
  if (!flushed) throw WinSystemError("write", path_, err);
  if (!MoveFileExW(Wide(temporary_).c_str(), Wide(path_).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    throw WinSystemError("write", path_, GetLastError());
  // Reached only after the move; any throw above leaves the temporary file to the destructor.
  committed_ = true;
}

}  // namespace zw
