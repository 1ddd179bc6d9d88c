#include "journal/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace zw {
namespace {

std::string HexOf(std::string_view message) {
  Sha256 hash;
  hash.Update(message);
  return DigestHex(hash.Finish());
}

// The example messages of the secure hash standard and their digests,
// including the ones whose padding needs a second block.
TEST(Sha256Test, StandardExamples) {
  struct Case {
    std::string message;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqr"
       "lmnopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) EXPECT_EQ(HexOf(c.message), c.digest) << c.message.size();
}

// Fed in pieces of every size across the block boundaries, the digest is
// the one of the whole.
TEST(Sha256Test, PiecesGiveTheDigestOfTheWhole) {
  std::string message;
  for (int i = 0; i < 300; ++i) message += static_cast<char>(i * 7 + 3);
  const std::string whole = HexOf(message);
  for (size_t piece = 1; piece <= 130; ++piece) {
    Sha256 hash;
    for (size_t at = 0; at < message.size(); at += piece)
      hash.Update(std::string_view(message).substr(at, piece));
    ASSERT_EQ(DigestHex(hash.Finish()), whole) << piece;
  }
}

}  // namespace
}  // namespace zw
