/*
 * Holds the parts of the file layer that need no system calls of their own: path splitting, name
 * comparison and order, wildcard matching, and the default behaviour of optional operations. The
 * name functions work on ASCII letter case, and WriteReadingFirst builds on the virtual reads and
 * writes of the file it is called on.
 */
#include "platform/disk.h"

#include <algorithm>
#include <vector>

#include "platform/os.h"
#include "platform/platform_error.h"

namespace zw {

std::string ShownPath(std::string_view path) {
  std::string shown(path);
  std::replace(shown.begin(), shown.end(), '/', os::kSeparator);
  return shown;
}

PathParts SplitPath(std::string_view path) {
#ifdef _WIN32
  const size_t at = path.find_last_of("/\\");
  // C:\NAME: the folder is the drive's root.
  const bool root = at == 0 || (at == 2 && path[1] == ':');
#else
  const size_t at = path.rfind('/');
  const bool root = at == 0;
#endif
  if (at == std::string_view::npos) return {".", std::string(path)};
  // A root folder keeps its separator, as it would otherwise be empty: "/a" gives "/" and "a",
  // while "d/a" gives "d" and "a".
  return {std::string(path.substr(0, root ? at + 1 : at)), std::string(path.substr(at + 1))};
}

bool SameNameInFolder(std::string_view a, std::string_view b) {
#ifdef _WIN32
  return ToUpperAscii(a) == ToUpperAscii(b);
#else
  return a == b;
#endif
}

void SortByUpperCaseName(std::vector<std::string>& names) {
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string ua = ToUpperAscii(a), ub = ToUpperAscii(b);
    // The second comparison fixes the order of names equal in upper case; std::sort alone would
    // leave it open.
    return ua != ub ? ua < ub : a < b;
  });
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  // Greedy match with backtracking to the last "*": linear in practice and
  // never worse than pattern length times name length.
  size_t p = 0, n = 0;
  size_t star = std::string_view::npos, star_n = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_n = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || UpperAscii(pattern[p]) == UpperAscii(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      // Lets the last star take one more character and retries behind it. "*AB" on "AAB" fails at
      // the second A, then matches with the star holding the first.
      p = star + 1;
      n = ++star_n;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

void BinaryFile::WriteReadingFirst(int64_t offset, const uint8_t* data, size_t n,
                                   int64_t length) {
  if (offset < 0 || offset >= length) return;  // nothing of it inside the file
  // For a length of 100, an offset of 96 and n = 10 this is 4, the bytes that can be replaced.
  const size_t inside =
      static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(n), length - offset));
  std::vector<uint8_t> before(inside);
  ReadAt(offset, before.data(), inside);
  // The replaced bytes live only until this call returns, so an override must not keep a reference
  // to them.
  WriteReplacing(offset, data, n, ReplacedBuffer(offset, before.data()));
}

std::unique_ptr<BinaryFile> Disk::OpenBinaryReadOnly(const std::string& path) {
  throw PlatformError("cannot open " + path + " for reading only: not offered here");
}

FileIdentity Disk::Identity(const std::string& path) {
  throw PlatformError("cannot tell the identity of " + path + ": not offered here");
}

bool ChangeSettled(int64_t changed_s, int64_t changed_ns, int64_t now_s, int64_t now_ns) {
  // A change at 10.5 s is not settled at 12.4 s, but is at 12.5 s.
  const int64_t whole = now_s - changed_s;
  return whole > kSettledSeconds || (whole == kSettledSeconds && now_ns >= changed_ns);
}

}  // namespace zw
