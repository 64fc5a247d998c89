#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace root::detail {

/// Largest uncompressed size of one compressed block.
inline constexpr std::size_t kMaxBlockSize = 0xFFFFFF;

/// Compresses `payload` for a key at `setting` (algorithm*100 + level; 0, 100 or level 0 mean
/// none; 1..9 are old zlib settings). Writing supports zlib only (written with libdeflate, whole
/// blocks at a time): other algorithms are written with zlib at the same level. Returns the
/// blocks (9-byte header each, at most kMaxBlockSize input bytes per block) or, when compression
/// does not make the whole payload smaller, a copy of `payload` (a key is compressed exactly when
/// its stored size is below fObjlen). A short last block that does not shrink by itself does not
/// make the whole payload stored raw.
std::vector<std::uint8_t> CompressPayload(std::span<const std::uint8_t> payload, int setting);
/// The same without copies: a view of `payload` itself when it is stored raw, else of the blocks
/// written into `scratch` (grown when too small, its storage reused from call to call).
std::span<const std::uint8_t> CompressPayload(std::span<const std::uint8_t> payload, int setting,
                                              std::vector<std::uint8_t>& scratch);

/// Decompresses the blocks in `stored` into exactly `uncompressedSize` bytes. Takes zlib "ZL",
/// LZMA "XZ", LZ4 "L4" (its 8-byte checksum is not verified) and ZSTD "ZS" blocks. Any
/// inconsistency (unknown tag, sizes that lie, a zlib or LZ4 block declaring more than its
/// compressed bytes can hold, truncated data) throws root::IOError with `path` and `fileOffset`
/// (the position of `stored` in the file).
std::vector<std::uint8_t> DecompressPayload(std::span<const std::uint8_t> stored,
                                            std::size_t uncompressedSize, const std::string& path,
                                            std::int64_t fileOffset);
/// The same into `out` (replacing its contents, reusing its storage).
void DecompressPayload(std::span<const std::uint8_t> stored, std::size_t uncompressedSize,
                       const std::string& path, std::int64_t fileOffset,
                       std::vector<std::uint8_t>& out);

} // namespace root::detail
