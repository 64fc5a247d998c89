#include "root/detail/Compression.h"

#include "root/IOError.h"

#include <lz4.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <cstring>

namespace root::detail {

namespace {
constexpr std::size_t kBlockHeaderSize = 9;
constexpr std::size_t kLZ4ChecksumSize = 8;

std::uint32_t Load24(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
         (static_cast<std::uint32_t>(bytes[2]) << 16);
}

void Store24(std::uint32_t value, std::uint8_t* bytes) {
  bytes[0] = static_cast<std::uint8_t>(value & 0xFFu);
  bytes[1] = static_cast<std::uint8_t>((value >> 8) & 0xFFu);
  bytes[2] = static_cast<std::uint8_t>((value >> 16) & 0xFFu);
}

// Compresses one block with zlib; false when its compressed size does not fit the 3-byte field.
// A block that does not shrink is kept: only the payload as a whole must shrink.
bool CompressZlibBlock(std::span<const std::uint8_t> input, int level, std::vector<std::uint8_t>& out) {
  uLongf bound = compressBound(static_cast<uLong>(input.size()));
  std::vector<std::uint8_t> block(kBlockHeaderSize + bound);
  if (compress2(block.data() + kBlockHeaderSize, &bound, input.data(), static_cast<uLong>(input.size()),
                level) != Z_OK)
    return false;
  if (bound > kMaxBlockSize) return false;
  block[0] = 'Z';
  block[1] = 'L';
  block[2] = Z_DEFLATED;
  Store24(static_cast<std::uint32_t>(bound), block.data() + 3);
  Store24(static_cast<std::uint32_t>(input.size()), block.data() + 6);
  out.insert(out.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(kBlockHeaderSize + bound));
  return true;
}

void InflateZlib(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, const std::string& path,
                 std::int64_t at) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK)
    throw IOError(path, at, "cannot initialise zlib");
  stream.next_in = const_cast<Bytef*>(in.data());
  stream.avail_in = static_cast<uInt>(in.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  const int status = inflate(&stream, Z_FINISH);
  const auto produced = stream.total_out;
  inflateEnd(&stream);
  if (status != Z_STREAM_END || produced != out.size())
    throw IOError(path, at, "zlib block does not inflate to its declared size " + std::to_string(out.size()) +
                                " (zlib status " + std::to_string(status) + ", " + std::to_string(produced) +
                                " bytes)");
}

void InflateLZMA(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, const std::string& path,
                 std::int64_t at) {
  std::uint64_t memoryLimit = UINT64_MAX;
  std::size_t inPosition = 0;
  std::size_t outPosition = 0;
  const lzma_ret status = lzma_stream_buffer_decode(&memoryLimit, 0, nullptr, in.data(), &inPosition, in.size(),
                                                    out.data(), &outPosition, out.size());
  if (status != LZMA_OK || outPosition != out.size())
    throw IOError(path, at, "LZMA block does not decode to its declared size " + std::to_string(out.size()));
}

void InflateLZ4(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, const std::string& path,
                std::int64_t at) {
  // An 8-byte checksum of the compressed data precedes the LZ4 block (not verified here).
  if (in.size() < kLZ4ChecksumSize) throw IOError(path, at, "LZ4 block shorter than its checksum");
  const int produced =
      LZ4_decompress_safe(reinterpret_cast<const char*>(in.data() + kLZ4ChecksumSize),
                          reinterpret_cast<char*>(out.data()), static_cast<int>(in.size() - kLZ4ChecksumSize),
                          static_cast<int>(out.size()));
  if (produced < 0 || static_cast<std::size_t>(produced) != out.size())
    throw IOError(path, at, "LZ4 block does not decode to its declared size " + std::to_string(out.size()));
}

void InflateZSTD(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, const std::string& path,
                 std::int64_t at) {
  const std::size_t produced = ZSTD_decompress(out.data(), out.size(), in.data(), in.size());
  if (ZSTD_isError(produced) != 0 || produced != out.size())
    throw IOError(path, at, "ZSTD block does not decode to its declared size " + std::to_string(out.size()));
}
}  // namespace

std::vector<std::uint8_t> CompressPayload(std::span<const std::uint8_t> payload, int setting) {
  int level = setting % 100;
  if (setting < 0 || level == 0 || payload.empty()) return {payload.begin(), payload.end()};
  level = std::min(level, 9);
  std::vector<std::uint8_t> out;
  out.reserve(payload.size() / 2 + kBlockHeaderSize);
  for (std::size_t start = 0; start < payload.size(); start += kMaxBlockSize) {
    const auto length = std::min(kMaxBlockSize, payload.size() - start);
    if (!CompressZlibBlock(payload.subspan(start, length), level, out))
      return {payload.begin(), payload.end()};  // stored raw: compression does not pay
  }
  if (out.size() >= payload.size()) return {payload.begin(), payload.end()};
  return out;
}

std::vector<std::uint8_t> DecompressPayload(std::span<const std::uint8_t> stored, std::size_t uncompressedSize,
                                            const std::string& path, std::int64_t fileOffset) {
  // The output grows block by block, so a corrupt size field cannot make a huge allocation
  // before the data behind it is checked.
  std::vector<std::uint8_t> out;
  out.reserve(std::min<std::size_t>(uncompressedSize, std::size_t{64} << 20));  // untouched until used
  std::size_t in = 0;
  std::size_t produced = 0;
  while (produced < uncompressedSize) {
    const std::int64_t at = fileOffset + static_cast<std::int64_t>(in);
    if (stored.size() - in < kBlockHeaderSize)
      throw IOError(path, at,
                    "compressed payload ends after " + std::to_string(produced) + " of " +
                        std::to_string(uncompressedSize) + " bytes");
    const std::uint8_t* header = stored.data() + in;
    const std::uint32_t compressedSize = Load24(header + 3);
    const std::uint32_t blockSize = Load24(header + 6);
    if (compressedSize > stored.size() - in - kBlockHeaderSize)
      throw IOError(path, at, "compressed block of " + std::to_string(compressedSize) +
                                  " bytes runs past the end of the key");
    if (blockSize == 0 || blockSize > uncompressedSize - produced)
      throw IOError(path, at, "compressed block declares " + std::to_string(blockSize) +
                                  " bytes, more than the payload's remaining " +
                                  std::to_string(uncompressedSize - produced));
    const auto data = stored.subspan(in + kBlockHeaderSize, compressedSize);
    out.resize(produced + blockSize);
    const auto target = std::span<std::uint8_t>(out).subspan(produced, blockSize);
    if (header[0] == 'Z' && header[1] == 'L') {
      InflateZlib(data, target, path, at);
    } else if (header[0] == 'X' && header[1] == 'Z') {
      InflateLZMA(data, target, path, at);
    } else if (header[0] == 'L' && header[1] == '4') {
      InflateLZ4(data, target, path, at);
    } else if (header[0] == 'Z' && header[1] == 'S') {
      InflateZSTD(data, target, path, at);
    } else {
      throw IOError(path, at, "unknown compression block tag");
    }
    in += kBlockHeaderSize + compressedSize;
    produced += blockSize;
  }
  return out;
}

}  // namespace root::detail
