/*
 * Tests the payload compression helpers by checking their output with the compression libraries
 * directly and by feeding them hand-built and corrupted blocks. Each stored block starts with a
 * 9-byte header of a two-letter tag, a method byte and 3-byte little-endian compressed and
 * uncompressed sizes, which BlockHeader builds and Load24 reads back. CompressPayload is checked
 * to split large inputs into zlib blocks and to keep payloads as they are when not compressing or
 * when compression does not shrink them. DecompressPayload is checked to read zlib, LZMA, LZ4 and
 * ZSTD blocks and to refuse, with the file path and an offset, blocks whose sizes or data
 * disagree.
 */
#include "root/IOError.h"
#include "root/detail/Compression.h"

#include <gtest/gtest.h>
#include <lz4.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Each byte value repeats 7 times and the pattern cycles every 91 bytes, so any size compresses
// well.
Bytes Compressible(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<std::uint8_t>((i / 7) % 13);
  return bytes;
}

Bytes Random(std::size_t size) {
  // A fixed seed gives the same bytes on every run, so the raw-storage case is reproducible.
  std::mt19937 generator(12345);
  Bytes bytes(size);
  for (auto& byte : bytes)
    byte = static_cast<std::uint8_t>(generator());
  return bytes;
}

std::uint32_t Load24(const std::uint8_t* p) {
  // Little-endian: bytes 0x10, 0x00, 0x01 give 0x010010.
  return p[0] | (p[1] << 8) | (p[2] << 16);
}

// A block header as the format describes it: tag, method byte, 3-byte little-endian sizes.
Bytes BlockHeader(const char* tag, std::uint8_t method, std::size_t compressed,
                  std::size_t uncompressed) {
  // Sizes above 0xFFFFFF would lose their high bits; every size passed here fits in three bytes.
  return {static_cast<std::uint8_t>(tag[0]),
          static_cast<std::uint8_t>(tag[1]),
          method,
          static_cast<std::uint8_t>(compressed & 0xFF),
          static_cast<std::uint8_t>((compressed >> 8) & 0xFF),
          static_cast<std::uint8_t>((compressed >> 16) & 0xFF),
          static_cast<std::uint8_t>(uncompressed & 0xFF),
          static_cast<std::uint8_t>((uncompressed >> 8) & 0xFF),
          static_cast<std::uint8_t>((uncompressed >> 16) & 0xFF)};
}

// Each zlib block inflates, with zlib itself, to its slice of the input; big payloads are
// split into blocks of at most 0xFFFFFF bytes.
TEST(Compression, ZlibBlocksInflateWithZlib) {
  // The last size leaves an 8-byte last block, which does not shrink by itself.
  for (const std::size_t size :
       {std::size_t{1000}, std::size_t{0xFFFFFF + 12345}, std::size_t{2 * 0xFFFFFF + 8}}) {
    // The three sizes give one, two and three blocks: (size + 0xFFFFFE) / 0xFFFFFF is size over
    // 0xFFFFFF rounded up, so 2*0xFFFFFF+8 gives 3.
    SCOPED_TRACE(size);
    const Bytes input = Compressible(size);
    const Bytes stored = root::detail::CompressPayload(input, 101);
    // Even with an 8-byte last block the payload must shrink overall, and the loop requires that
    // block to be tagged ZL like the others.
    ASSERT_LT(stored.size(), input.size());
    Bytes output;
    std::size_t at = 0;
    int blocks = 0;
    // Blocks lie back to back, each a 9-byte header followed by its compressed bytes.
    while (at < stored.size()) {
      ASSERT_EQ(stored[at], 'Z');
      ASSERT_EQ(stored[at + 1], 'L');
      ASSERT_EQ(stored[at + 2], 8);
      const std::uint32_t compressed = Load24(&stored[at + 3]);
      const std::uint32_t uncompressed = Load24(&stored[at + 6]);
      EXPECT_LE(uncompressed, 0xFFFFFFu);
      Bytes block(uncompressed);
      uLongf length = uncompressed;
      // uncompress gets exactly the declared size as its buffer; Z_OK with that full length shows
      // the header agrees with the stream.
      ASSERT_EQ(uncompress(block.data(), &length, &stored[at + 9], compressed), Z_OK);
      ASSERT_EQ(length, uncompressed);
      output.insert(output.end(), block.begin(), block.end());
      at += 9 + compressed;
      ++blocks;
    }
    EXPECT_EQ(output, input);
    EXPECT_EQ(blocks, static_cast<int>((size + 0xFFFFFE) / 0xFFFFFF));
  }
}

struct StoredRawCase {
  const char* what;
  Bytes input;
  int setting;
};

class CompressionStoredRaw : public ::testing::TestWithParam<StoredRawCase> {};

// Without compression, or when compression does not shrink the data, the payload is stored as is.
TEST_P(CompressionStoredRaw, PayloadIsKeptAsIs) {
  // Equality with the input means not even a header was added.
  EXPECT_EQ(root::detail::CompressPayload(GetParam().input, GetParam().setting), GetParam().input);
}

// Random bytes do not shrink, the settings labelled 0 and algorithm-only are expected to store
// raw, and 3 bytes are fewer than a 9-byte header alone.
INSTANTIATE_TEST_SUITE_P(Cases, CompressionStoredRaw,
                         ::testing::Values(StoredRawCase{"random bytes", Random(5000), 101},
                                           StoredRawCase{"setting 0", Compressible(5000), 0},
                                           StoredRawCase{"algorithm only", Compressible(5000), 100},
                                           StoredRawCase{"tiny", Compressible(3), 101}));

// Blocks made here with each library and the documented header decompress to the input.
TEST(Compression, ReadsEveryAlgorithm) {
  const Bytes input = Compressible(20000);
  std::vector<std::pair<const char*, Bytes>> stored;
  { // zlib level 9 via the library
    // compressBound leaves room for the worst case; compress2 then sets length to the bytes
    // actually written.
    uLongf length = compressBound(input.size());
    Bytes data(length);
    ASSERT_EQ(compress2(data.data(), &length, input.data(), input.size(), 9), Z_OK);
    Bytes block = BlockHeader("ZL", 8, length, input.size());
    block.insert(block.end(), data.begin(), data.begin() + static_cast<long>(length));
    stored.emplace_back("zlib", block);
  }
  { // LZMA (xz container)
    Bytes data(input.size() + 1000);
    std::size_t length = 0;
    // length starts at 0 and is advanced by the encoder to the bytes written, within data.size().
    ASSERT_EQ(lzma_easy_buffer_encode(6, LZMA_CHECK_CRC32, nullptr, input.data(), input.size(),
                                      data.data(), &length, data.size()),
              LZMA_OK);
    Bytes block = BlockHeader("XZ", 0, length, input.size());
    block.insert(block.end(), data.begin(), data.begin() + static_cast<long>(length));
    stored.emplace_back("lzma", block);
  }
  { // LZ4: 8 checksum bytes, then the block
    Bytes data(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(input.size()))));
    const int length = LZ4_compress_default(
        reinterpret_cast<const char*>(input.data()), reinterpret_cast<char*>(data.data()),
        static_cast<int>(input.size()), static_cast<int>(data.size()));
    ASSERT_GT(length, 0);
    // The declared compressed size counts the 8 checksum bytes; they stay zero here, and the test
    // expects the block to be accepted with them.
    Bytes block = BlockHeader("L4", 1, static_cast<std::size_t>(length) + 8, input.size());
    block.insert(block.end(), 8, 0);
    block.insert(block.end(), data.begin(), data.begin() + length);
    stored.emplace_back("lz4", block);
  }
  { // ZSTD
    Bytes data(ZSTD_compressBound(input.size()));
    const std::size_t length =
        ZSTD_compress(data.data(), data.size(), input.data(), input.size(), 3);
    ASSERT_FALSE(ZSTD_isError(length));
    Bytes block = BlockHeader("ZS", 1, length, input.size());
    block.insert(block.end(), data.begin(), data.begin() + static_cast<long>(length));
    stored.emplace_back("zstd", block);
  }
  for (const auto& [name, block] : stored) {
    SCOPED_TRACE(name);
    // All four blocks must decode to the same input; the path and offset only matter for error
    // messages.
    EXPECT_EQ(root::detail::DecompressPayload(block, input.size(), "x.root", 0), input);
  }
}

// A zlib or LZ4 block cannot expand beyond a fixed ratio (deflate: 1032, LZ4: 255); one that
// declares more is refused before any output is made for it (a small corrupt file must not make
// the reader fill megabytes per block).
TEST(Compression, BlockDeclaringMoreThanItsDataCanHoldIsRefusedUpFront) {
  for (const char* tag : {"ZL", "L4"}) {
    SCOPED_TRACE(tag);
    // 100 stored bytes could inflate to at most 103200 bytes with deflate and 25500 with LZ4, far
    // below the 16777215 declared, so the header alone is enough to refuse the block.
    Bytes block = BlockHeader(tag, 8, 100, 0xFFFFFF);
    block.insert(block.end(), 100, 0);
    try {
      root::detail::DecompressPayload(block, 0xFFFFFF, "bomb.root", 500);
      FAIL() << "no error";
    } catch (const root::IOError& error) {
      // The error carries the caller's offset because the bad block is the first of the payload.
      EXPECT_EQ(error.Offset(), 500);
      EXPECT_NE(std::string(error.what()).find("cannot hold the 16777215 bytes it declares"),
                std::string::npos)
          << error.what();
    }
  }
}

struct LyingBlock {
  const char* what;
  std::function<Bytes(const Bytes& good)> corrupt;
  std::size_t declaredTotal; // 0: the true size
};

class CompressionLyingBlocks : public ::testing::TestWithParam<LyingBlock> {};

// Blocks whose sizes or data lie are refused with an error naming the file and position.
TEST_P(CompressionLyingBlocks, AreRefused) {
  const Bytes input = Compressible(4000);
  // 4000 bytes give a single zlib block, whose header bytes 3 to 5 hold the compressed size and 6
  // to 8 the uncompressed size.
  const Bytes good = root::detail::CompressPayload(input, 101);
  ASSERT_EQ(good[0], 'Z');
  const Bytes bad = GetParam().corrupt(good);
  const std::size_t total = GetParam().declaredTotal ? GetParam().declaredTotal : input.size();
  try {
    root::detail::DecompressPayload(bad, total, "lying.root", 700);
    FAIL() << "no error";
  } catch (const root::IOError& error) {
    EXPECT_EQ(error.Path(), "lying.root");
    // The offset may lie past the payload's start, since a failing block can be further in.
    EXPECT_GE(error.Offset(), 700);
  }
}

// Each case corrupts a copy of the good single-block payload in one way and expects
// DecompressPayload to throw.
INSTANTIATE_TEST_SUITE_P(Cases, CompressionLyingBlocks,
                         ::testing::Values(LyingBlock{"uncompressed size larger than the data",
                                                      [](Bytes b) {
                                                        // 4000 is 0x0FA0, so the low byte 0xA0 becomes 0xA1
                                                        // and the block declares 4001; the total says 4001
                                                        // too, leaving only the stream in disagreement.
                                                        b[6] = static_cast<std::uint8_t>(b[6] + 1);
                                                        return b;
                                                      },
                                                      4001},
                                           LyingBlock{"uncompressed size smaller than the data",
                                                      [](Bytes b) {
                                                        // The same byte drops to 0x9F, declaring 3999 while
                                                        // the stream inflates to 4000.
                                                        b[6] = static_cast<std::uint8_t>(b[6] - 1);
                                                        return b;
                                                      },
                                                      3999},
                                           LyingBlock{"block larger than the payload",
                                                      [](Bytes b) {
                                                        // The top byte of the uncompressed size becomes 1:
                                                        // the block declares 69536 bytes while the payload
                                                        // totals 4000.
                                                        b[8] = 1;
                                                        return b;
                                                      },
                                                      0},
                                           LyingBlock{"compressed size past the end",
                                                      [](Bytes b) {
                                                        // The top byte of the compressed size becomes 0x7F,
                                                        // pointing millions of bytes past the data.
                                                        b[5] = 0x7F;
                                                        return b;
                                                      },
                                                      0},
                                           LyingBlock{"unknown tag",
                                                      [](Bytes b) {
                                                        b[0] = 'Q';
                                                        return b;
                                                      },
                                                      0},
                                           LyingBlock{"truncated",
                                                      [](Bytes b) {
                                                        // Halves the payload and rewrites the low two
                                                        // compressed-size bytes to what remains after the
                                                        // header, so the sizes agree with the bytes present
                                                        // but the zlib stream stops midway.
                                                        b.resize(b.size() / 2);
                                                        b[3] =
                                                            static_cast<std::uint8_t>(b.size() - 9);
                                                        b[4] = 0;
                                                        return b;
                                                      },
                                                      0},
                                           LyingBlock{"header cut short",
                                                      [](Bytes b) {
                                                        // Fewer bytes than the 9-byte header.
                                                        b.resize(5);
                                                        return b;
                                                      },
                                                      0},
                                           LyingBlock{"corrupt stream",
                                                      [](Bytes b) {
                                                        // Keeps the header and the first stream bytes and
                                                        // scrambles the rest, so the data no longer matches
                                                        // a valid stream.
                                                        for (std::size_t i = 12; i < b.size(); ++i)
                                                          b[i] ^= 0x5A;
                                                        return b;
                                                      },
                                                      0},
                                           LyingBlock{"more bytes declared than blocks",
                                                      [](Bytes b) { return b; }, 9000}));

} // namespace
