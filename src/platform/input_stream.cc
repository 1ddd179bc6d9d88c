/*
 * Puts the system's input handle behind the InputStream interface, so that callers need nothing
 * from os.h.
 */
#include "platform/input_stream.h"

#include "platform/os.h"

namespace zw {
namespace {

class SystemInputStream final : public InputStream {
 public:
  SystemInputStream(const std::string& path, const std::string& name) : handle_(path, name) {}
  size_t Read(uint8_t* out, size_t n) override { return handle_.Read(out, n); }
  std::optional<int64_t> Size() const override { return handle_.Size(); }

 private:
  os::InputHandle handle_;
};

}  // namespace

std::unique_ptr<InputStream> OpenInputStream(const std::string& path) {
  // "-" still reaches the handle as the path, which selects standard input; only the name in
  // messages differs.
  return std::make_unique<SystemInputStream>(path, path == "-" ? kStandardInputName : path);
}

}  // namespace zw
