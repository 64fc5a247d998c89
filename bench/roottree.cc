// Writing and reading a flat tree of 1e6 entries x 10 doubles, with and without compression,
// beside plain libdeflate (what the files are compressed with; the ceiling for the compressed
// cases), plain zlib and memcpy on the same bytes in basket-sized blocks. Rates are in bytes of
// values per second.
#include "TFile.h"
#include "TTree.h"

#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The byte total is 1e6 × 10 × 8 = 80,000,000 bytes of values. Every benchmark reports against
// this, whatever the file or compressed size.
constexpr long long kEntries = 1000000;
constexpr int kBranches = 10;
constexpr int kBasketSize = 32000;
constexpr std::int64_t kValueBytes =
    kEntries * kBranches * static_cast<std::int64_t>(sizeof(double));

// Example: entry 1234 on branch 3 gives 1.234 + 3 = 4.234.
double Value(long long entry, int branch) {
  return static_cast<double>(entry) * 1e-3 + branch;
}

// Each compression setting gets its own temp file, for example bench_roottree_101.root. The 0 and
// 101 runs therefore never share a file.
std::string BenchFile(int compression) {
  return (std::filesystem::temp_directory_path() /
          ("bench_roottree_" + std::to_string(compression) + ".root"))
      .string();
}

void WriteTree(const std::string& path, int compression) {
  TFile file(path.c_str(), "RECREATE", "", compression);
  auto* tree = new TTree("flat", "1e6 x 10 doubles");
  // Each branch is bound to one element's address, so this array must outlive the Fill loop.
  std::array<double, kBranches> values{};
  for (int b = 0; b < kBranches; ++b) {
    const std::string name = "x" + std::to_string(b);
    // The leaf list "x0/D" declares one double per entry, with kBasketSize as the branch buffer
    // size.
    tree->Branch(name.c_str(), &values[static_cast<std::size_t>(b)], (name + "/D").c_str(),
                 kBasketSize);
  }
  for (long long entry = 0; entry < kEntries; ++entry) {
    for (int b = 0; b < kBranches; ++b)
      values[static_cast<std::size_t>(b)] = Value(entry, b);
    // Fill reads whatever values currently holds, so it must come after the inner assignment loop.
    tree->Fill();
  }
  file.Write();
  file.Close();
}

void BM_WriteFlatTree(benchmark::State& state) {
  const int compression = static_cast<int>(state.range(0));
  const std::string path = BenchFile(compression);
  // Every iteration rewrites the whole file.
  for (auto _ : state)
    WriteTree(path, compression);
  state.SetBytesProcessed(state.iterations() * kValueBytes);
  // Measured on the last iteration's file, which is left on disk.
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}

void BM_ReadFlatTree(benchmark::State& state) {
  const int compression = static_cast<int>(state.range(0));
  const std::string path = BenchFile(compression);
  // Written once, untimed, with the same setting the read uses.
  WriteTree(path, compression);
  double sum = 0;
  for (auto _ : state) {
    TFile file(path.c_str());
    auto* tree = file.Get<TTree>("flat");
    if (tree == nullptr)
      throw std::runtime_error("benchmark tree missing");
    std::array<double, kBranches> values{};
    for (int b = 0; b < kBranches; ++b) {
      // Addresses are set before the entry loop, and GetEntry writes each entry into values.
      tree->SetBranchAddress(("x" + std::to_string(b)).c_str(),
                             &values[static_cast<std::size_t>(b)]);
    }
    const long long entries = tree->GetEntries();
    for (long long entry = 0; entry < entries; ++entry) {
      tree->GetEntry(entry);
      // Summing one branch keeps the reads observable. GetEntry is still called for the whole
      // entry.
      sum += values[0];
    }
    file.Close();
  }
  benchmark::DoNotOptimize(sum);
  state.SetBytesProcessed(state.iterations() * kValueBytes);
  std::filesystem::remove(path);
}

// The same values, branch after branch, cut into basket-sized blocks, as the tree stores them.
std::vector<std::vector<std::uint8_t>> Blocks() {
  // perBlock = 32000 / 8 = 4000 values. That gives 1e6 / 4000 = 250 blocks per branch, 2500 blocks
  // in all, each 32000 bytes.
  constexpr long long perBlock = kBasketSize / sizeof(double);
  std::vector<std::vector<std::uint8_t>> blocks;
  for (int b = 0; b < kBranches; ++b) {
    for (long long first = 0; first < kEntries; first += perBlock) {
      std::vector<std::uint8_t> block;
      for (long long entry = first; entry < std::min(kEntries, first + perBlock); ++entry) {
        // Each double's bits are appended most significant byte first.
        const auto bits = std::bit_cast<std::uint64_t>(Value(entry, b));
        for (int shift = 56; shift >= 0; shift -= 8)
          block.push_back(static_cast<std::uint8_t>(bits >> shift));
      }
      blocks.push_back(std::move(block));
    }
  }
  return blocks;
}

void BM_ZlibCompress(benchmark::State& state) {
  const auto blocks = Blocks();
  // Room for a full 32000-byte block plus 64 spare. Every block has that size.
  std::vector<Bytef> out(compressBound(kBasketSize) + 64);
  for (auto _ : state) {
    for (const auto& block : blocks) {
      uLongf size = static_cast<uLongf>(out.size());
      compress2(out.data(), &size, block.data(), static_cast<uLong>(block.size()), 1);
      benchmark::DoNotOptimize(size);
    }
  }
  state.SetBytesProcessed(state.iterations() * kValueBytes);
}

void BM_ZlibInflate(benchmark::State& state) {
  const auto blocks = Blocks();
  std::vector<std::vector<Bytef>> compressed;
  for (const auto& block : blocks) {
    std::vector<Bytef> out(compressBound(static_cast<uLong>(block.size())));
    uLongf size = static_cast<uLongf>(out.size());
    compress2(out.data(), &size, block.data(), static_cast<uLong>(block.size()), 1);
    // Trimmed to the compressed size, so uncompress gets the exact input length.
    out.resize(size);
    compressed.push_back(std::move(out));
  }
  // Holds one full block with spare room; size is reset before each uncompress.
  std::vector<Bytef> back(kBasketSize + 64);
  for (auto _ : state) {
    for (const auto& block : compressed) {
      uLongf size = static_cast<uLongf>(back.size());
      uncompress(back.data(), &size, block.data(), static_cast<uLong>(block.size()));
      benchmark::DoNotOptimize(size);
    }
  }
  state.SetBytesProcessed(state.iterations() * kValueBytes);
}

void BM_LibdeflateCompress(benchmark::State& state) {
  const auto blocks = Blocks();
  // Level 1, the same level as the zlib calls, so the two libraries compare on equal settings.
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(1);
  // One bound for a full block, with the compressor reused across all blocks.
  std::vector<std::uint8_t> out(libdeflate_zlib_compress_bound(compressor, kBasketSize));
  for (auto _ : state) {
    for (const auto& block : blocks) {
      const std::size_t size =
          libdeflate_zlib_compress(compressor, block.data(), block.size(), out.data(), out.size());
      benchmark::DoNotOptimize(size);
    }
  }
  libdeflate_free_compressor(compressor);
  state.SetBytesProcessed(state.iterations() * kValueBytes);
}

void BM_LibdeflateInflate(benchmark::State& state) {
  const auto blocks = Blocks();
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(1);
  std::vector<std::vector<std::uint8_t>> compressed;
  for (const auto& block : blocks) {
    std::vector<std::uint8_t> out(libdeflate_zlib_compress_bound(compressor, block.size()));
    out.resize(
        libdeflate_zlib_compress(compressor, block.data(), block.size(), out.data(), out.size()));
    compressed.push_back(std::move(out));
  }
  // Freed before timing; only the decompressor is used in the loop.
  libdeflate_free_compressor(compressor);
  libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
  std::vector<std::uint8_t> back(kBasketSize);
  for (auto _ : state) {
    for (std::size_t i = 0; i < compressed.size(); ++i) {
      // compressed[i] matches blocks[i] because both were built in the same order. With nullptr
      // for the actual size, the output must be exactly blocks[i].size() bytes.
      const auto status =
          libdeflate_zlib_decompress(decompressor, compressed[i].data(), compressed[i].size(),
                                     back.data(), blocks[i].size(), nullptr);
      benchmark::DoNotOptimize(status);
    }
  }
  libdeflate_free_decompressor(decompressor);
  state.SetBytesProcessed(state.iterations() * kValueBytes);
}

// Copying the same bytes block by block: the ceiling for uncompressed writing and reading.
void BM_Memcpy(benchmark::State& state) {
  const auto blocks = Blocks();
  std::vector<std::uint8_t> target(kBasketSize);
  for (auto _ : state) {
    for (const auto& block : blocks) {
      std::memcpy(target.data(), block.data(), block.size());
      // Treats the copy as visible memory, so it cannot be elided.
      benchmark::ClobberMemory();
    }
  }
  state.SetBytesProcessed(state.iterations() * kValueBytes);
}

// Args 0 and 101 serve as both the file's compression setting and the path suffix.
BENCHMARK(BM_WriteFlatTree)->Arg(0)->Arg(101)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReadFlatTree)->Arg(0)->Arg(101)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ZlibCompress)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_LibdeflateCompress)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_LibdeflateInflate)->Unit(benchmark::kMillisecond)->Iterations(2);
// Runs 20 iterations against 2 for the others, since each copy pass is short.
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
