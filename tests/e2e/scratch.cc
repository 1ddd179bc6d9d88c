/*
 * Makes, fills and removes the folder tree a test works in. The constructor creates a root with
 * one folder for the program and one for the harness, and the destructor deletes the root with
 * both. Relative names go through Path, so they are looked up from the program's folder.
 */
#include "scratch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "errno_failure.h"

namespace zw::e2e {

namespace fs = std::filesystem;

std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  // An empty file sets the failbit of s, but str() still returns "", which callers can tell from
  // the nullopt of a file that did not open.
  s << in.rdbuf();
  return s.str();
}

Scratch::Scratch() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zonewipe-e2e-XXXXXX";
  // mkdtemp replaces the X characters in place, so it needs a writable, null-ended copy.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) Fail("mkdtemp " + pattern);
  root_ = buf.data();
  // Other users may enter the program's folder (tests that run the program
  // as an unprivileged user); the control folder stays private.
  chmod(root_.c_str(), 0755);
  dir_ = root_ + "/work";
  control_ = root_ + "/control";
  if (mkdir(dir_.c_str(), 0755) != 0) Fail("mkdir " + dir_);
  if (mkdir(control_.c_str(), 0700) != 0) Fail("mkdir " + control_);
  // The umask cuts mkdir's mode but not chmod's: under umask 077 the folder would start as 0700
  // and shut other users out.
  chmod(dir_.c_str(), 0755);
}

Scratch::~Scratch() {
  // With an error_code, remove_all reports filesystem errors without throwing out of the
  // destructor.
  std::error_code ec;
  fs::remove_all(root_, ec);
}

std::string Scratch::Path(std::string_view relative) const {
  return dir_ + "/" + std::string(relative);
}

void Scratch::WriteFile(std::string_view relative, std::string_view bytes) const {
  const fs::path path = Path(relative);
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void Scratch::WriteFile(std::string_view relative, const std::vector<unsigned char>& bytes) const {
  WriteFile(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void Scratch::WriteZoneList(std::string_view relative, const std::vector<std::string>& lines) const {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  WriteFile(relative, text);
}

void Scratch::MakeDir(std::string_view relative) const {
  fs::create_directories(Path(relative));
}

void Scratch::Chmod(std::string_view relative, unsigned mode) const {
  if (chmod(Path(relative).c_str(), mode) != 0) Fail("chmod " + Path(relative));
}

std::string Scratch::ReadFile(std::string_view relative) const {
  std::optional<std::string> bytes = ReadWholeFile(Path(relative));
  if (!bytes) throw std::runtime_error("cannot read " + Path(relative));
  return *bytes;
}

}  // namespace zw::e2e
