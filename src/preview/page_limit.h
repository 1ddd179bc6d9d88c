// How large a map page may be. Past these bounds a browser does not draw the
// page within a minute, or cannot read its data at all (a string of more
// than 2^29 characters is past the engine's limit): measured with Debian's
// Chromium, headless, a page of 261 MB with 1 million disabled objects (5.4
// million objects in all, rows of some 48 bytes) drew in 7 s on a loaded
// machine, and picking its entry of a million objects took 0.8 s; a page of
// 651 MB did not load.
#ifndef ZONEWIPE_PREVIEW_PAGE_LIMIT_H_
#define ZONEWIPE_PREVIEW_PAGE_LIMIT_H_

#include <cstdint>
#include <streambuf>
#include <string>

namespace zw::preview {

// The page's bytes, whole; some 50 to 65 bytes an object.
inline constexpr int64_t kPageMaxBytes = int64_t{256} << 20;
// The disabled objects, which a picked entry may carry one by one.
inline constexpr int64_t kPageMaxDisabled = 1000000;

struct PageSize {
  int64_t bytes = 0;
  int64_t objects = 0;
  int64_t disabled = 0;  // objects that an entry disables
};

// Empty when a page of that size is written; else why it is not, the bound
// it passes and what to do instead, in one line.
std::string PageTooLarge(const PageSize& size);

// A stream buffer that only counts the bytes written to it: a page written
// to it first gives its size before anything is written to the file.
class ByteCount : public std::streambuf {
 public:
  int64_t bytes() const { return bytes_; }

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) ++bytes_;
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char*, std::streamsize n) override {
    bytes_ += n;
    return n;
  }

 private:
  int64_t bytes_ = 0;
};

}  // namespace zw::preview

#endif  // ZONEWIPE_PREVIEW_PAGE_LIMIT_H_
