/*
 * Feeds terminal byte sequences to DecodeKey and checks the key that comes back. Decode supplies
 * the bytes and counts them, Ext builds the expected extended keys, and the tests compare both the
 * key and how much input was taken.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

namespace zw {
namespace {

std::string Decode(const std::string& bytes, size_t* consumed = nullptr) {
  // The first byte is passed directly, so the callback starts at the second; it answers -1 once
  // the bytes run out, which is how a lone escape ends.
  size_t pos = 1;
  std::string key = DecodeKey(static_cast<unsigned char>(bytes[0]), [&](int) {
    return pos < bytes.size() ? static_cast<unsigned char>(bytes[pos++]) : -1;
  });
  if (consumed) *consumed = pos;
  return key;
}

std::string Ext(int code) { return std::string(1, '\0') + static_cast<char>(code); }

TEST(KeyDecoderTest, EscapeSequencesBecomeExtendedKeys) {
  struct Case {
    const char* bytes;
    std::string key;
  } cases[] = {
      {"c", "c"},           {"\r", "\r"},         {"\x1b", "\x1b"},
      {"\x1bOP", Ext(59)},  {"\x1bOS", Ext(62)},  {"\x1b[11~", Ext(59)},
      {"\x1b[15~", Ext(63)}, {"\x1b[17~", Ext(64)}, {"\x1b[21~", Ext(68)},
      {"\x1b[23~", Ext(133)}, {"\x1b[24~", Ext(134)}, {"\x1b[A", Ext(72)},
      {"\x1b[B", Ext(80)},  {"\x1b[C", Ext(77)},  {"\x1b[D", Ext(75)},
      {"\x1b[H", Ext(71)},  {"\x1b[F", Ext(79)},  {"\x1b[1~", Ext(71)},
      {"\x1b[4~", Ext(79)}, {"\x1b[2~", Ext(82)}, {"\x1b[3~", Ext(83)},
      {"\x1b[5~", Ext(73)}, {"\x1b[6~", Ext(81)}, {"\x1b[1;5A", Ext(72)},
      {"\x1b[[A", Ext(59)}, {"\x1b[99~", Ext(0)},
  };
  for (const Case& c : cases) {
    size_t consumed;
    EXPECT_EQ(Decode(c.bytes, &consumed), c.key) << c.bytes + 1;
    // An unknown sequence such as 99~ must be read whole too, or its tail would arrive as separate
    // keys.
    EXPECT_EQ(consumed, std::string(c.bytes).size()) << "whole sequence read";
  }
}

TEST(KeyDecoderTest, EndlessSequenceIsCutOff) {
  std::string junk = "\x1b[" + std::string(100, '1');
  size_t consumed;
  EXPECT_EQ(Decode(junk, &consumed), Ext(0));
  EXPECT_LT(consumed, junk.size());
}

}  // namespace
}  // namespace zw
