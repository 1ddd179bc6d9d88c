// The objects' rows of a map page read back as the page reads them: the
// base64 of the element "zw-objects", then numbers of seven bits a byte
// (low bits first), signed ones folded (n as 2n, -n-1 as 2n+1), doubles as
// their 8 bytes, little-endian.
#ifndef ZONEWIPE_TESTS_SUPPORT_PAGE_ROWS_H_
#define ZONEWIPE_TESTS_SUPPORT_PAGE_ROWS_H_

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

inline constexpr std::string_view kPageObjectsOpen =
    R"(<script type="application/octet-stream" id="zw-objects">)";

class PageRows {
 public:
  // The rows of the page's text; none when it has no such element.
  explicit PageRows(std::string_view page) {
    static constexpr std::string_view kDigits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const size_t open = page.find(kPageObjectsOpen);
    if (open == std::string_view::npos) return;
    const size_t begin = open + kPageObjectsOpen.size();
    const std::string_view text = page.substr(begin, page.find("</script>", begin) - begin);
    uint32_t bits = 0;
    int held = 0;
    for (char c : text) {
      if (c == '=') break;
      bits = (bits << 6) | static_cast<uint32_t>(kDigits.find(c));
      held += 6;
      if (held >= 8) {
        held -= 8;
        bytes_ += static_cast<char>((bits >> held) & 255);
      }
    }
  }

  double U() {
    double v = 0, scale = 1;
    for (;;) {
      const auto c = static_cast<unsigned char>(bytes_.at(at_++));
      v += (c & 127) * scale;
      scale *= 128;
      if (c < 128) return v;
    }
  }
  double S() {
    const double v = U();
    return std::fmod(v, 2) != 0 ? -(v + 1) / 2 : v / 2;
  }
  double D() {
    uint64_t bits = 0;
    for (int k = 0; k < 8; ++k) bits |= uint64_t{static_cast<unsigned char>(bytes_.at(at_++))} << (8 * k);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  bool AtEnd() const { return at_ == bytes_.size(); }
  size_t size() const { return bytes_.size(); }
  const std::string& bytes() const { return bytes_; }

  // A double's 8 bytes as the rows hold it.
  static std::string Bytes(double v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    std::string out;
    for (int k = 0; k < 8; ++k) out += static_cast<char>((bits >> (8 * k)) & 255);
    return out;
  }

 private:
  std::string bytes_;
  size_t at_ = 0;
};

#endif  // ZONEWIPE_TESTS_SUPPORT_PAGE_ROWS_H_
