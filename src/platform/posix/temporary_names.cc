#include "platform/posix/temporary_names.h"

#include <unistd.h>

#include <atomic>
#include <cstring>

#include "platform/platform_error.h"

namespace zw::temporary_names {

namespace {

// A program writes a few output files at once; each place holds one name
// (a copy of its own, freed by Remove) or nothing.
constexpr int kPlaces = 8;
std::atomic<char*> g_names[kPlaces];

}  // namespace

void Add(const std::string& path) {
  char* copy = new char[path.size() + 1];
  std::memcpy(copy, path.c_str(), path.size() + 1);
  for (std::atomic<char*>& place : g_names) {
    char* empty = nullptr;
    if (place.compare_exchange_strong(empty, copy)) return;
  }
  delete[] copy;
  throw PlatformError("cannot create " + path + ": too many temporary files at once");
}

void Remove(const std::string& path) {
  for (std::atomic<char*>& place : g_names) {
    char* name = place.load();
    if (name && path == name) {
      place.store(nullptr);
      delete[] name;
      return;
    }
  }
}

void UnlinkAll() {
  for (std::atomic<char*>& place : g_names)
    if (const char* name = place.load()) unlink(name);
}

}  // namespace zw::temporary_names
