// SHA-256 as FIPS 180-4 defines it, written out here so the engine needs no crypto library.
#include "engine/update/Sha256.h"


#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
// Compiles the hardware path in on x86. Whether it runs is decided at run time by
// hardwareAvailable(), as the processor may lack the instructions.
#define ENG_SHA256_X86 1
#endif

namespace eng {

namespace {

// One constant per round, used by both paths: block() reads them singly, hardwareBlocks() four at
// a time, so their order and lack of gaps matter to both.
constexpr std::uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must be 1 to 31, since at 0 the left shift would be by 32 bits, which is undefined.
inline std::uint32_t rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

#ifdef ENG_SHA256_X86

// The SHA extensions keep the state as two vectors, ABEF and CDGH, and do two rounds per
// instruction; four rounds take one vector of message words.
__attribute__((target("sha,sse4.1,ssse3"))) void hardwareBlocks(std::uint32_t state[8],
                                                                 const std::uint8_t* data,
                                                                 std::size_t count) {
  // Reverses the bytes within each 32-bit lane, because the message words are big-endian and x86
  // loads little-endian.
  const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
  __m128i tmp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[0]));
  __m128i state1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[4]));
  tmp = _mm_shuffle_epi32(tmp, 0xB1);             // CDAB
  state1 = _mm_shuffle_epi32(state1, 0x1B);       // EFGH
  __m128i state0 = _mm_alignr_epi8(tmp, state1, 8);  // ABEF
  state1 = _mm_blend_epi16(state1, tmp, 0xF0);    // CDGH

  for (; count > 0; --count, data += 64) {
    // A block's result is added to the state it started from, so that state is kept while the
    // rounds overwrite it.
    const __m128i abefSave = state0;
    const __m128i cdghSave = state1;
    __m128i msg[4];
    // Each pass does four rounds, 16 passes making 64. msg is a ring holding the latest 16 message
    // words: the first four passes load it from data, later ones use vectors computed in earlier
    // passes.
    for (int g = 0; g < 16; ++g) {
      __m128i& w = msg[g % 4];
      if (g < 4) {
        w = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * g)), byteSwap);
      }
      __m128i m = _mm_add_epi32(w, _mm_loadu_si128(reinterpret_cast<const __m128i*>(&kRound[4 * g])));
      // Two rounds turn the old ABEF into the new CDGH, so only the new ABEF is computed, and it
      // lands in state1. The second call below swaps the roles back, leaving ABEF in state0 again.
      state1 = _mm_sha256rnds2_epu32(state1, state0, m);
      // Finishes the vector the next pass needs: adds the words seven places back, then the part
      // that depends on the two words before each. Pass 3 makes words 16 to 19 and pass 14 the
      // last, 60 to 63.
      if (g >= 3 && g <= 14) {
        __m128i& next = msg[(g + 1) % 4];
        next = _mm_add_epi32(next, _mm_alignr_epi8(w, msg[(g + 3) % 4], 4));
        next = _mm_sha256msg2_epu32(next, w);
      }
      // Moves the upper two sums down, as the round instruction reads only the low two.
      m = _mm_shuffle_epi32(m, 0x0E);
      state0 = _mm_sha256rnds2_epu32(state0, state1, m);
      // Starts a vector's replacement while its old words are still in the ring; the step above
      // completes it two passes later. It stops at 12 because words 44 to 47 are the last to be
      // reused.
      if (g >= 1 && g <= 12) {
        __m128i& prev = msg[(g + 3) % 4];
        prev = _mm_sha256msg1_epu32(prev, w);
      }
    }
    state0 = _mm_add_epi32(state0, abefSave);
    state1 = _mm_add_epi32(state1, cdghSave);
  }

  // Undoes the reordering from the start, so state_ has the layout that block() and hex() read.
  tmp = _mm_shuffle_epi32(state0, 0x1B);          // FEBA
  state1 = _mm_shuffle_epi32(state1, 0xB1);       // DCHG
  state0 = _mm_blend_epi16(tmp, state1, 0xF0);    // DCBA
  state1 = _mm_alignr_epi8(state1, tmp, 8);       // HGFE
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[0]), state0);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[4]), state1);
}

#endif

}  // namespace

bool Sha256::hardwareAvailable() {
#ifdef ENG_SHA256_X86
  // The processor is asked once and the answer kept for later calls. All three features named in
  // the target attribute of hardwareBlocks() are required, since a missing one would stop the
  // program on an illegal instruction.
  static const bool available = [] {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
    bool ssse3 = (c & (1u << 9)) != 0;
    bool sse41 = (c & (1u << 19)) != 0;
    // This overwrites c, so the two bits from leaf 1 have to be read before it.
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
    bool sha = (b & (1u << 29)) != 0;
    return ssse3 && sse41 && sha;
  }();
  return available;
#else
  return false;
#endif
}

// The path is fixed for the life of the hash; passing false forces the portable one even where the
// hardware could do it.
Sha256::Sha256(bool allowHardware)
    : state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab,
             0x5be0cd19},
      hardware_(allowHardware && hardwareAvailable()) {}

void Sha256::blocks(const std::uint8_t* p, std::size_t count) {
#ifdef ENG_SHA256_X86
  if (hardware_) {
    hardwareBlocks(state_, p, count);
    return;
  }
#endif
  for (; count > 0; --count, p += 64) block(p);
}

void Sha256::block(const std::uint8_t* p) {
  std::uint32_t w[64];
  for (int i = 0; i < 16; ++i) {
    // Puts the first byte highest: 61 62 63 80 becomes 0x61626380. The casts come before the
    // shifts because a byte promoted to int could overflow when shifted by 24.
    w[i] = (std::uint32_t(p[4 * i]) << 24) | (std::uint32_t(p[4 * i + 1]) << 16) |
           (std::uint32_t(p[4 * i + 2]) << 8) | std::uint32_t(p[4 * i + 3]);
  }
  for (int i = 16; i < 64; ++i) {
    std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  std::uint32_t e = state_[4], f = state_[5], g = state_[6], h = state_[7];
  for (int i = 0; i < 64; ++i) {
    std::uint32_t s1 = rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25);
    std::uint32_t ch = (e & f) ^ (~e & g);
    std::uint32_t t1 = h + s1 + ch + kRound[i] + w[i];
    std::uint32_t s0 = rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22);
    std::uint32_t maj = (a & b) ^ (a & c) ^ (b & c);
    std::uint32_t t2 = s0 + maj;
    // The order matters: each variable takes its neighbour's old value before that neighbour is
    // overwritten, and a is set last.
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
  state_[4] += e;
  state_[5] += f;
  state_[6] += g;
  state_[7] += h;
}

void Sha256::update(const void* data, std::size_t len) {
  // After hex() the state already includes the padding, so more bytes could no longer extend the
  // message.
  if (finished_) return;
  feeder_.feed(data, len, [this](const std::uint8_t* p, std::size_t count) { blocks(p, count); });
}

std::string Sha256::hex() {
  // The padding must be fed only once, so the digest is kept and later calls return it. For a
  // 3-byte message, 53 bytes of padding and 8 of length fill one block of 64.
  if (!finished_) {
    feeder_.finish(true, [this](const std::uint8_t* p, std::size_t count) { blocks(p, count); });
    finished_ = true;
    static const char* digits = "0123456789abcdef";
    digest_.reserve(64);
    for (std::uint32_t word : state_) {
      // Goes from the top four bits down, giving 8 digits per word, leading zeros included, and 64
      // in all.
      for (int shift = 28; shift >= 0; shift -= 4) digest_ += digits[(word >> shift) & 0xf];
    }
  }
  return digest_;
}

}  // namespace eng
