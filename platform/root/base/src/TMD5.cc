/*
 * Computes MD5 digests incrementally. Update copies input into the 64-byte fPending buffer and
 * calls Transform on each full block, which folds it into the four-word fState. Final feeds
 * padding and the bit length through Update itself, writes fState little-endian into fDigest and
 * sets fFinalized. Calls must follow that order: Update after Final throws, and AsString requires
 * Final. FileChecksum streams a whole file through the same path.
 */
#include "TMD5.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <vector>

namespace {

// The shift amounts come from kShifts, which lie between 4 and 23, so neither shift reaches 32.
constexpr UInt_t RotateLeft(UInt_t value, int bits) {
  return (value << bits) | (value >> (32 - bits));
}

// Shift amounts of the four rounds (RFC 1321, section 3.4).
constexpr int kShifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// T[i] = floor(2^32 * |sin(i + 1)|).
const std::array<UInt_t, 64>& SineTable() {
  // Built once on first use as a function-local static and shared by every Transform call.
  static const std::array<UInt_t, 64> table = [] {
    std::array<UInt_t, 64> values{};
    for (int i = 0; i < 64; ++i) {
      values[static_cast<std::size_t>(i)] =
          static_cast<UInt_t>(std::fabs(std::sin(static_cast<double>(i + 1))) * 4294967296.0);
    }
    return values;
  }();
  return table;
}

} // namespace

TMD5::TMD5() : fState{0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u} {}

TMD5::TMD5(const UChar_t* digest) : TMD5() {
  std::memcpy(fDigest.data(), digest, fDigest.size());
  fFinalized = kTRUE;
}

void TMD5::Transform(const UChar_t block[64]) {
  std::array<UInt_t, 16> words{};
  for (std::size_t i = 0; i < 16; ++i) {
    // Words are assembled little-endian, with byte 4*i as the lowest byte.
    words[i] = static_cast<UInt_t>(block[4 * i]) | (static_cast<UInt_t>(block[4 * i + 1]) << 8) |
               (static_cast<UInt_t>(block[4 * i + 2]) << 16) |
               (static_cast<UInt_t>(block[4 * i + 3]) << 24);
  }
  const auto& sine = SineTable();
  UInt_t a = fState[0];
  UInt_t b = fState[1];
  UInt_t c = fState[2];
  UInt_t d = fState[3];
  for (int step = 0; step < 64; ++step) {
    const int round = step / 16;
    UInt_t mixed = 0;
    int wordIndex = 0;
    // Each 16-step round has its own mixing function and word order; for step 17, in round 1, the
    // word is (5*17+1)%16=6.
    switch (round) {
    case 0:
      mixed = (b & c) | (~b & d);
      wordIndex = step;
      break;
    case 1:
      mixed = (b & d) | (c & ~d);
      wordIndex = (5 * step + 1) % 16;
      break;
    case 2:
      mixed = b ^ c ^ d;
      wordIndex = (3 * step + 5) % 16;
      break;
    default:
      mixed = c ^ (b | ~d);
      wordIndex = (7 * step) % 16;
      break;
    }
    const UInt_t sum = a + mixed + sine[static_cast<std::size_t>(step)] +
                       words[static_cast<std::size_t>(wordIndex)];
    // Rotates the registers so each step's new value lands in b.
    a = d;
    d = c;
    c = b;
    b = b + RotateLeft(sum, kShifts[round][step % 4]);
  }
  // The block result is added to the state rather than assigned to it, which keeps earlier blocks
  // in the digest.
  fState[0] += a;
  fState[1] += b;
  fState[2] += c;
  fState[3] += d;
}

void TMD5::Update(const UChar_t* buffer, UInt_t length) {
  if (fFinalized) {
    throw std::logic_error("TMD5::Update: the digest is already final");
  }
  fMessageLength += length;
  UInt_t used = 0;
  while (used < length) {
    // Fills the pending block as far as it goes: with 60 bytes pending and 10 new, 4 bytes
    // complete a block that is transformed, and the other 6 start the next block.
    const UInt_t take = std::min<UInt_t>(64 - fPendingLength, length - used);
    std::memcpy(fPending.data() + fPendingLength, buffer + used, take);
    fPendingLength += take;
    used += take;
    if (fPendingLength == 64) {
      Transform(fPending.data());
      fPendingLength = 0;
    }
  }
}

void TMD5::Update(const char* text) {
  Update(reinterpret_cast<const UChar_t*>(text), static_cast<UInt_t>(std::strlen(text)));
}

void TMD5::Final() {
  if (fFinalized) {
    return;
  }
  // The bit length is captured before padding because the Update calls below also add to
  // fMessageLength.
  const ULong64_t bitLength = fMessageLength * 8;
  // Padding: a 1 bit, zeros up to 56 bytes modulo 64, then the bit length (little-endian).
  std::array<UChar_t, 72> padding{};
  padding[0] = 0x80;
  // Padding plus the 8 length bytes must end on a block boundary. With 20 pending, 36+8 reach 64;
  // with 60 pending, 60+8 reach 128. The largest case, 56 pending, needs 64 bytes and fits the
  // 72-byte array.
  const UInt_t padLength = fPendingLength < 56 ? 56 - fPendingLength : 120 - fPendingLength;
  std::array<UChar_t, 8> lengthBytes{};
  for (std::size_t i = 0; i < 8; ++i) {
    lengthBytes[i] = static_cast<UChar_t>(bitLength >> (8 * i));
  }
  // These Update calls pass the fFinalized check only because the flag is set after them.
  Update(padding.data(), padLength);
  Update(lengthBytes.data(), 8);
  for (std::size_t i = 0; i < 4; ++i) {
    for (std::size_t j = 0; j < 4; ++j) {
      fDigest[4 * i + j] = static_cast<UChar_t>(fState[i] >> (8 * j));
    }
  }
  fFinalized = kTRUE;
}

void TMD5::Final(UChar_t digest[16]) {
  // A repeated Final returns at once, so every call copies the same digest.
  Final();
  std::memcpy(digest, fDigest.data(), fDigest.size());
}

const char* TMD5::AsString() const {
  if (!fFinalized) {
    throw std::logic_error("TMD5::AsString: Final() has not been called");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  for (std::size_t i = 0; i < 16; ++i) {
    // Writes the high nibble first, two characters per byte, 32 characters in all, then the
    // terminator.
    fText[2 * i] = kHex[fDigest[i] >> 4];
    fText[2 * i + 1] = kHex[fDigest[i] & 0x0f];
  }
  fText[32] = '\0';
  // Points into the object's own buffer, which the next AsString call on it overwrites.
  return fText.data();
}

void TMD5::Print() const {
  std::printf("%s\n", AsString());
}

std::unique_ptr<TMD5> TMD5::FileChecksum(const char* path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    return nullptr;
  }
  auto digest = std::make_unique<TMD5>();
  std::vector<char> chunk(1 << 16);
  // Reads 64 KiB at a time. The last, short read sets eof, but gcount still reports its bytes, so
  // they are hashed before the loop ends.
  while (file) {
    file.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    const auto got = file.gcount();
    if (got > 0) {
      digest->Update(reinterpret_cast<const UChar_t*>(chunk.data()), static_cast<UInt_t>(got));
    }
  }
  // Only a read error rejects the file; stopping at end of file is the normal exit.
  if (file.bad()) {
    return nullptr;
  }
  digest->Final();
  return digest;
}

Bool_t operator==(const TMD5& a, const TMD5& b) {
  // Digests that are not finalized never compare equal, not even to themselves.
  return a.IsFinalized() && b.IsFinalized() && a.Digest() == b.Digest();
}

Bool_t operator!=(const TMD5& a, const TMD5& b) {
  return !(a == b);
}

std::ostream& operator<<(std::ostream& stream, const TMD5& digest) {
  return stream << digest.AsString();
}
