/*
 * Splits a payload into blocks of at most kMaxBlockSize bytes and turns block chains back into
 * bytes. Each block sits behind a 9-byte header: a two-letter tag, a method byte, and two
 * little-endian 24-bit sizes (compressed, then uncompressed). Writing only ever produces zlib
 * blocks, through per-thread libdeflate compressors. Reading dispatches on the tag to zlib, LZMA,
 * LZ4 or ZSTD. Each direction has two forms: one fills a caller's reusable vector, and one wraps
 * it to return a fresh vector. A payload that does not shrink is passed through unchanged, so a
 * stored result as long as its source holds the raw bytes.
 */
#include "root/detail/Compression.h"

#include "root/IOError.h"

#include <libdeflate.h>
#include <lz4.h>
#include <lzma.h>
#include <zstd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>

namespace root::detail {

namespace {
// Two tag bytes and a method byte, then the compressed size at offset 3 and the uncompressed size
// at offset 6, three bytes each.
constexpr std::size_t kBlockHeaderSize = 9;
constexpr std::size_t kLZ4ChecksumSize = 8;

// Little-endian: bytes 0x01 0x02 0x03 give 0x030201, so no block size field can exceed 16777215.
std::uint32_t Load24(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
         (static_cast<std::uint32_t>(bytes[2]) << 16);
}

// Bits above the low 24 are dropped silently, so callers must bound the value first, as
// CompressZlibBlock does against kMaxBlockSize.
void Store24(std::uint32_t value, std::uint8_t* bytes) {
  bytes[0] = static_cast<std::uint8_t>(value & 0xFFu);
  bytes[1] = static_cast<std::uint8_t>((value >> 8) & 0xFFu);
  bytes[2] = static_cast<std::uint8_t>((value >> 16) & 0xFFu);
}

constexpr std::uint8_t kDeflated = 8; // the zlib method byte of a "ZL" block
// No deflate stream inflates to more than 1032 times its size (a 258-byte match per two bits).
constexpr std::size_t kMaxDeflateRatio = 1032;
// Nor does an LZ4 block expand beyond 255 times its size, plus its last literals.
constexpr std::size_t kMaxLZ4Ratio = 255;

// libdeflate writes and reads the zlib format one whole buffer at a time, much faster than zlib
// itself. Its compressors hold large tables: one per level and thread, made on first use.
libdeflate_compressor* Compressor(int level) {
  // Ten slots cover levels 0 to 9, and CompressPayload clamps to 1 to 9 before any call reaches
  // here. The destructor frees each compressor when its thread exits.
  struct Compressors {
    std::array<libdeflate_compressor*, 10> byLevel{};
    ~Compressors() {
      for (libdeflate_compressor* compressor : byLevel)
        if (compressor != nullptr)
          libdeflate_free_compressor(compressor);
    }
  };
  thread_local Compressors compressors;
  // A reference into the slot, so a compressor allocated now is found by later calls on this
  // thread.
  libdeflate_compressor*& compressor = compressors.byLevel[static_cast<std::size_t>(level)];
  if (compressor == nullptr)
    compressor = libdeflate_alloc_compressor(level);
  // A failed allocation leaves the slot null, so the next call tries again.
  if (compressor == nullptr)
    throw std::bad_alloc();
  return compressor;
}

libdeflate_decompressor* Decompressor() {
  // Allocated once per thread and freed at thread exit; if that allocation fails, the pointer
  // stays null and every later call on the thread throws.
  thread_local const std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)>
      decompressor(libdeflate_alloc_decompressor(), &libdeflate_free_decompressor);
  if (decompressor == nullptr)
    throw std::bad_alloc();
  return decompressor.get();
}

// Compresses one block into a zlib stream behind its 9-byte header at `at` in `out` (grown when
// too small, never shrunk); returns the bytes used, or 0 when the compressed size does not fit the
// 3-byte field. A block that does not shrink is kept: only the payload as a whole must shrink.
std::size_t CompressZlibBlock(std::span<const std::uint8_t> input, int level,
                              std::vector<std::uint8_t>& out, std::size_t at) {
  libdeflate_compressor* compressor = Compressor(level);
  // The worst case for this input, plus room for the header in front of it.
  const std::size_t bound =
      kBlockHeaderSize + libdeflate_zlib_compress_bound(compressor, input.size());
  // Growing keeps the blocks already written before `at`, so earlier blocks in scratch survive.
  if (out.size() < at + bound)
    out.resize(at + bound);
  const std::size_t size =
      libdeflate_zlib_compress(compressor, input.data(), input.size(),
                               out.data() + at + kBlockHeaderSize, bound - kBlockHeaderSize);
  // libdeflate returns 0 when the stream did not fit the space given.
  if (size == 0 || size > kMaxBlockSize)
    return 0;
  std::uint8_t* header = out.data() + at;
  header[0] = 'Z';
  header[1] = 'L';
  header[2] = kDeflated;
  Store24(static_cast<std::uint32_t>(size), header + 3);
  Store24(static_cast<std::uint32_t>(input.size()), header + 6);
  return kBlockHeaderSize + size;
}

// Passing nullptr for the actual size makes libdeflate demand exactly out.size() bytes; any other
// length fails as short output rather than being accepted.
void InflateZlib(std::span<const std::uint8_t> in, std::span<std::uint8_t> out,
                 const std::string& path, std::int64_t at) {
  const libdeflate_result status = libdeflate_zlib_decompress(Decompressor(), in.data(), in.size(),
                                                              out.data(), out.size(), nullptr);
  if (status != LIBDEFLATE_SUCCESS)
    throw IOError(
        path, at,
        "zlib block does not inflate to its declared size " + std::to_string(out.size()) +
            (status == LIBDEFLATE_BAD_DATA ? " (corrupt data)" : " (data of another size)"));
}

void InflateLZMA(std::span<const std::uint8_t> in, std::span<std::uint8_t> out,
                 const std::string& path, std::int64_t at) {
  // With no memory limit and no flags, the whole xz stream is decoded in one call into the fixed
  // output; a stream needing more room fails instead of writing past it.
  std::uint64_t memoryLimit = UINT64_MAX;
  std::size_t inPosition = 0;
  std::size_t outPosition = 0;
  const lzma_ret status =
      lzma_stream_buffer_decode(&memoryLimit, 0, nullptr, in.data(), &inPosition, in.size(),
                                out.data(), &outPosition, out.size());
  if (status != LZMA_OK || outPosition != out.size())
    throw IOError(path, at,
                  "LZMA block does not decode to its declared size " + std::to_string(out.size()));
}

void InflateLZ4(std::span<const std::uint8_t> in, std::span<std::uint8_t> out,
                const std::string& path, std::int64_t at) {
  // An 8-byte checksum of the compressed data precedes the LZ4 block (not verified here).
  if (in.size() < kLZ4ChecksumSize)
    throw IOError(path, at, "LZ4 block shorter than its checksum");
  // The int casts hold because block sizes come from 24-bit header fields.
  const int produced = LZ4_decompress_safe(
      reinterpret_cast<const char*>(in.data() + kLZ4ChecksumSize),
      reinterpret_cast<char*>(out.data()), static_cast<int>(in.size() - kLZ4ChecksumSize),
      static_cast<int>(out.size()));
  if (produced < 0 || static_cast<std::size_t>(produced) != out.size())
    throw IOError(path, at,
                  "LZ4 block does not decode to its declared size " + std::to_string(out.size()));
}

void InflateZSTD(std::span<const std::uint8_t> in, std::span<std::uint8_t> out,
                 const std::string& path, std::int64_t at) {
  const std::size_t produced = ZSTD_decompress(out.data(), out.size(), in.data(), in.size());
  if (ZSTD_isError(produced) != 0 || produced != out.size())
    throw IOError(path, at,
                  "ZSTD block does not decode to its declared size " + std::to_string(out.size()));
}
} // namespace

// Returns `payload` itself or a span into `scratch`, which stays valid only until scratch is next
// resized or reused. The level is the last two digits of `setting`: 505 gives 5, 101 gives 1, and
// 100 gives 0, meaning no compression. Levels 10 to 99 act as 9.
std::span<const std::uint8_t> CompressPayload(std::span<const std::uint8_t> payload, int setting,
                                              std::vector<std::uint8_t>& scratch) {
  int level = setting % 100;
  if (setting < 0 || level == 0 || payload.empty())
    return payload;
  level = std::min(level, 9);
  std::size_t used = 0;
  // A payload of 2.5 blocks makes three blocks, two full ones and a tail, each written right after
  // the last at offset `used`.
  for (std::size_t start = 0; start < payload.size(); start += kMaxBlockSize) {
    const auto length = std::min(kMaxBlockSize, payload.size() - start);
    const std::size_t block =
        CompressZlibBlock(payload.subspan(start, length), level, scratch, used);
    if (block == 0)
      return payload; // stored raw: compression does not pay
    used += block;
  }
  // Nine header bytes per block can push the total past the input, even when each block shrank a
  // little.
  if (used >= payload.size())
    return payload;
  // Scratch can be longer than `used` from earlier or oversized bounds; only the first `used`
  // bytes count.
  return {scratch.data(), used};
}

std::vector<std::uint8_t> CompressPayload(std::span<const std::uint8_t> payload, int setting) {
  std::vector<std::uint8_t> scratch;
  const std::span<const std::uint8_t> stored = CompressPayload(payload, setting, scratch);
  return {stored.begin(), stored.end()};
}

// Decodes blocks until uncompressedSize bytes exist and ignores bytes in `stored` after that. An
// uncompressedSize of 0 reads no header and leaves `out` empty. Each error names the file offset
// of the failing block header, fileOffset plus its index in `stored`.
void DecompressPayload(std::span<const std::uint8_t> stored, std::size_t uncompressedSize,
                       const std::string& path, std::int64_t fileOffset,
                       std::vector<std::uint8_t>& out) {
  // The output grows block by block, so a corrupt size field cannot make a huge allocation
  // before the data behind it is checked. Storage `out` already has is overwritten, not cleared.
  out.reserve(
      std::min<std::size_t>(uncompressedSize, std::size_t{64} << 20)); // untouched until used
  std::size_t in = 0;
  std::size_t produced = 0;
  while (produced < uncompressedSize) {
    const std::int64_t at = fileOffset + static_cast<std::int64_t>(in);
    // `in` never passes stored.size(), because each compressedSize was checked against what
    // remains, so this subtraction cannot wrap.
    if (stored.size() - in < kBlockHeaderSize)
      throw IOError(path, at,
                    "compressed payload ends after " + std::to_string(produced) + " of " +
                        std::to_string(uncompressedSize) + " bytes");
    const std::uint8_t* header = stored.data() + in;
    const std::uint32_t compressedSize = Load24(header + 3);
    const std::uint32_t blockSize = Load24(header + 6);
    if (compressedSize > stored.size() - in - kBlockHeaderSize)
      throw IOError(path, at,
                    "compressed block of " + std::to_string(compressedSize) +
                        " bytes runs past the end of the key");
    // Inside the loop the remaining count is at least 1, so this rejects both empty blocks and
    // blocks that overrun the declared total.
    if (blockSize == 0 || blockSize > uncompressedSize - produced)
      throw IOError(path, at,
                    "compressed block declares " + std::to_string(blockSize) +
                        " bytes, more than the payload's remaining " +
                        std::to_string(uncompressedSize - produced));
    const bool zlib = header[0] == 'Z' && header[1] == 'L';
    const bool lz4 = header[0] == 'L' && header[1] == '4';
    // A compressed size of 10 lets a zlib block declare at most 1032 × 11 = 11352 bytes and an LZ4
    // block 255 × 11 = 2805; the +1 covers the last literals. LZMA and ZSTD blocks get no such
    // bound.
    if ((zlib && blockSize > kMaxDeflateRatio * (std::size_t{compressedSize} + 1)) ||
        (lz4 && blockSize > kMaxLZ4Ratio * (std::size_t{compressedSize} + 1)))
      throw IOError(path, at,
                    "compressed block of " + std::to_string(compressedSize) +
                        " bytes cannot hold the " + std::to_string(blockSize) +
                        " bytes it declares");
    const auto data = stored.subspan(in + kBlockHeaderSize, compressedSize);
    // Grows only to the end of this block, so memory follows data whose headers passed the checks
    // above.
    if (out.size() < produced + blockSize)
      out.resize(produced + blockSize);
    const auto target = std::span<std::uint8_t>(out).subspan(produced, blockSize);
    if (zlib) {
      InflateZlib(data, target, path, at);
    } else if (header[0] == 'X' && header[1] == 'Z') {
      InflateLZMA(data, target, path, at);
    } else if (lz4) {
      InflateLZ4(data, target, path, at);
    } else if (header[0] == 'Z' && header[1] == 'S') {
      InflateZSTD(data, target, path, at);
    } else {
      throw IOError(path, at, "unknown compression block tag");
    }
    in += kBlockHeaderSize + compressedSize;
    produced += blockSize;
  }
  // Drops any storage left past the payload from an earlier, longer use of `out`.
  out.resize(produced);
}

std::vector<std::uint8_t> DecompressPayload(std::span<const std::uint8_t> stored,
                                            std::size_t uncompressedSize, const std::string& path,
                                            std::int64_t fileOffset) {
  std::vector<std::uint8_t> out;
  DecompressPayload(stored, uncompressedSize, path, fileOffset, out);
  return out;
}

} // namespace root::detail
