// Scratch files on Windows: a file deleted when its handle closes, as it
// does however the process ends.
#include <windows.h>

#include <random>
#include <string>

#include "platform/os.h"
#include "platform/win/error.h"
#include "platform/win/wide_path.h"

namespace zw::os {

std::string TemporaryFolder() {
  wchar_t path[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH + 1, path);
  // The result is 0 on failure, the size needed when the buffer is too small, and otherwise the
  // length without the terminator, as the string below needs it.
  if (n == 0 || n > MAX_PATH) throw WinSystemError("find", "the folder of temporary files", GetLastError());
  return Utf8(std::wstring(path, n));
}

// path_ gets a description, not the file's real name; the name is not kept, since closing the
// handle deletes the file.
FileHandle::FileHandle(Scratch scratch) : path_("a scratch file in " + scratch.folder) {
  const std::string& folder = scratch.folder;
  std::random_device seed;
  std::mt19937 random(seed());
  for (int attempt = 0;; ++attempt) {
    const std::string name = folder + "\\zonewipe-scratch-" + std::to_string(random() % 1000000);
    // CREATE_NEW refuses a name already taken, so an existing file is never opened or emptied.
    HANDLE h = CreateFileW(Wide(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      native_ = reinterpret_cast<intptr_t>(h);
      return;
    }
    const DWORD err = GetLastError();
    // Only a taken name is tried again, and the 101st failure (attempt 100) throws even then.
    if (err != ERROR_FILE_EXISTS || attempt == 100)
      throw WinSystemError("create a scratch file in", folder, err);
  }
}

}  // namespace zw::os
