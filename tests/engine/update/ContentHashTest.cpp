// The two hashes a manifest may name, against published test vectors, fed whole, in pieces and as files.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/update/ContentHash.h"
#include "support/TempFolder.h"

namespace {

// Pairs an input with its two expected digests, and each pair goes through the hasher in three
// ways: in one call, in pieces, and from a file. All three must agree with the table, so a fault
// in carrying a partial block between calls shows up apart from a fault in the hash itself. Two
// single tests add what the table cannot show: a digest stays fixed once it has been read, and a
// file that is not there gives an empty text.
struct Vector {
  std::string input;
  const char* md5;
  const char* sha256;
};

// RFC 1321 and FIPS 180 examples, plus lengths around the 55/56/64-byte padding boundaries.
const Vector kVectors[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e",
     "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72",
     "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0",
     "f7846f55cf23e14eebeab5b4e1550cad5b509e3348fbc4efa3a1413d393cb650"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "8215ef0796a20bcaaae116d3876c664a",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a",
     "f371bc4a311f2b009eef952dd83ca80e2b60026c8e935592d0f9c308453c813e"},
    {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65",
     "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
    {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218",
     "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
    {std::string(64, 'a'), "014842d480b571495a4a0363793f7367",
     "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
    {std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21",
     "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
};

class ContentHashTest : public ::testing::TestWithParam<Vector> {};

TEST_P(ContentHashTest, WholeInputGivesThePublishedDigest) {
  const Vector& v = GetParam();
  eng::ContentHash md5(eng::HashKind::Md5), sha(eng::HashKind::Sha256);
  md5.update(v.input.data(), v.input.size());
  sha.update(v.input.data(), v.input.size());
  // Digests are compared as text, so hex() must write lower-case digits without separators.
  EXPECT_EQ(md5.hex(), v.md5);
  EXPECT_EQ(sha.hex(), v.sha256);
}

TEST_P(ContentHashTest, InputInUnevenPiecesGivesTheSameDigest) {
  const Vector& v = GetParam();
  // Downloads arrive in pieces of any size; piece sizes 1..70 cross every block position.
  for (std::size_t piece : {1u, 3u, 63u, 64u, 65u, 70u}) {
    eng::ContentHash md5(eng::HashKind::Md5), sha(eng::HashKind::Sha256);
    // For the empty input this loop never runs, so hex() is asked of a hasher that was given
    // nothing.
    for (std::size_t at = 0; at < v.input.size(); at += piece) {
      // Shortens the last piece to what is left: 80 bytes in pieces of 63 go in as 63 and then 17.
      std::size_t n = std::min(piece, v.input.size() - at);
      md5.update(v.input.data() + at, n);
      sha.update(v.input.data() + at, n);
    }
    EXPECT_EQ(md5.hex(), v.md5) << "pieces of " << piece;
    EXPECT_EQ(sha.hex(), v.sha256) << "pieces of " << piece;
  }
}

TEST_P(ContentHashTest, AFileGivesTheDigestOfItsBytes) {
  const Vector& v = GetParam();
  TempFolder folder;
  const std::string path = folder.write("input.bin", v.input);
  EXPECT_EQ(eng::ContentHash::ofFile(path, eng::HashKind::Md5), v.md5);
  EXPECT_EQ(eng::ContentHash::ofFile(path, eng::HashKind::Sha256), v.sha256);
}

INSTANTIATE_TEST_SUITE_P(Vectors, ContentHashTest, ::testing::ValuesIn(kVectors));

TEST(ContentHash, AFinishedHashKeepsItsDigestAndIgnoresLaterBytes) {
  eng::ContentHash sha(eng::HashKind::Sha256);
  sha.update("abc", 3);
  const std::string first = sha.hex();
  // hex() has closed the hash by now, so these bytes must change nothing and the second hex() must
  // repeat the stored digest.
  sha.update("more", 4);
  EXPECT_EQ(sha.hex(), first);
  // Row 1 of the table is "abc"; a row inserted before it would break this check. It shows the
  // kept digest is the right one, not merely a stable one.
  EXPECT_EQ(first, kVectors[1].sha256);
}

TEST(ContentHash, AMissingFileHasNoDigest) {
  // A real digest is never empty, so callers can tell a missing file from any content.
  EXPECT_EQ(eng::ContentHash::ofFile("/nonexistent/content-hash-input", eng::HashKind::Sha256), "");
}

}  // namespace
