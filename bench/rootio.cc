// ROOT-file writing and reading of a large payload, against plain zlib on the same bytes (MB/s);
// reading histograms through their classes' member tables.
#include "TFile.h"
#include "TH1F.h"
#include "TH2F.h"
#include "TKey.h"
#include "TList.h"
#include "TObject.h"
#include "root/WriteBuffer.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Histogram-like content: doubles of a smooth curve with noise in the low bits.
std::vector<std::uint8_t> Payload(std::size_t size) {
  std::vector<std::uint8_t> bytes;
  // Writes doubles until at least size bytes exist, then cuts to exactly size. The curve repeats
  // every 1000 values and peaks at 1000 when i % 1000 = 500; 120 values away it gives
  // round(606.53) = 607.
  bytes.reserve(size);
  root::WriteBuffer buffer;
  for (std::size_t i = 0; buffer.Length() < size; ++i)
    buffer.WriteDouble(std::round(
        1000.0 * std::exp(-0.5 * std::pow((static_cast<double>(i % 1000) - 500.0) / 120.0, 2))));
  bytes = buffer.Release();
  // Only trims when size is not a multiple of 8. Neither 1 << 20 nor 32 << 20 needs trimming.
  bytes.resize(size);
  return bytes;
}

// An object whose record is the payload as raw bytes.
class Blob : public TObject {
public:
  // Takes the bytes by value and moves them into fBytes.
  explicit Blob(std::vector<std::uint8_t> bytes) : fBytes(std::move(bytes)) {}
  const char* ClassName() const override { return "BenchBlob"; }
  // Contributes no streamer infos; the record is raw bytes only.
  void CollectStreamerInfos(root::StreamerInfoSet& /*infos*/) const override {}
  // The payload is written raw, framed between StartObject with version 1 and EndObject.
  void Streamer(root::WriteBuffer& buffer) const override {
    buffer.StartObject(1);
    buffer.WriteRaw(fBytes);
    buffer.EndObject();
  }

private:
  std::vector<std::uint8_t> fBytes;
};

// WriteKeys and ReadKeys share this file. Only ReadKeys removes it.
const std::string kPath = "bench_rootio.root";

void WriteKeys(benchmark::State& state) {
  // The payload is built once, outside timing. Each iteration recreates the file and writes a
  // single key.
  const Blob blob(Payload(static_cast<std::size_t>(state.range(0))));
  for (auto _ : state) {
    TFile file(kPath.c_str(), "RECREATE", "", 101);
    file.WriteObject(blob, "blob");
    file.Close();
  }
  // Rates use the payload size, for example 1 << 20 = 1048576 bytes per iteration, not the file
  // size.
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void ReadKeys(benchmark::State& state) {
  {
    // Writes the file before timing. The scope closes it before the timed reopen.
    const Blob blob(Payload(static_cast<std::size_t>(state.range(0))));
    TFile file(kPath.c_str(), "RECREATE", "", 101);
    file.WriteObject(blob, "blob");
    file.Close();
  }
  for (auto _ : state) {
    TFile file(kPath.c_str());
    // Each iteration reopens the file and reads the "blob" key's payload.
    benchmark::DoNotOptimize(file.GetKey("blob")->ReadPayload());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
  std::remove(kPath.c_str());
}

void ZlibCompress(benchmark::State& state) {
  const std::vector<std::uint8_t> input = Payload(static_cast<std::size_t>(state.range(0)));
  std::vector<std::uint8_t> output(compressBound(input.size()));
  for (auto _ : state) {
    // Reset every iteration, because compress2 overwrites it with the compressed size.
    uLongf length = output.size();
    compress2(output.data(), &length, input.data(), input.size(), 1);
    benchmark::DoNotOptimize(length);
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void ZlibUncompress(benchmark::State& state) {
  const std::vector<std::uint8_t> input = Payload(static_cast<std::size_t>(state.range(0)));
  std::vector<std::uint8_t> compressed(compressBound(input.size()));
  uLongf compressedLength = compressed.size();
  // Compressed once outside timing. compressedLength then holds the exact compressed size that
  // uncompress receives.
  compress2(compressed.data(), &compressedLength, input.data(), input.size(), 1);
  std::vector<std::uint8_t> output(input.size());
  for (auto _ : state) {
    uLongf length = output.size();
    uncompress(output.data(), &length, compressed.data(), compressedLength);
    benchmark::DoNotOptimize(length);
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

// 300 histograms (1-D of 100 bins, 2-D of 30 x 30) read back.
void ReadHistograms(benchmark::State& state) {
  const std::string path = "bench_rootio_histograms.root";
  {
    // Called before any histogram is created below.
    TH1::AddDirectory(false);
    TFile file(path.c_str(), "RECREATE", "", 0);
    for (int i = 0; i < 300; ++i) {
      const std::string name = "h" + std::to_string(i);
      std::unique_ptr<TH1> histogram;
      // i = 0, 3, 6 and so on give 100 2-D histograms; the other 200 are 1-D.
      if (i % 3 == 0) {
        histogram = std::make_unique<TH2F>(name.c_str(), "2-D", 30, 0, 1, 30, 0, 1);
      } else {
        histogram = std::make_unique<TH1F>(name.c_str(), "1-D", 100, -5, 5);
      }
      for (int fill = 0; fill < 500; ++fill)
        histogram->Fill(0.01 * (fill % 100), 0.5);
      file.WriteObject(*histogram, name.c_str());
    }
  }
  TFile file(path.c_str());
  // Accumulates across all iterations, so SetBytesProcessed gets the overall total.
  std::int64_t bytes = 0;
  for (auto _ : state) {
    for (TObject* element : *file.GetListOfKeys()) {
      auto* key = static_cast<TKey*>(element);
      benchmark::DoNotOptimize(key->ReadObject());
      bytes += key->GetObjlen();
    }
  }
  state.SetBytesProcessed(bytes);
  // The fixed 300 matches the loop count at the write; changing one means changing both.
  state.counters["objects/s"] = benchmark::Counter(300.0 * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
  file.Close();
  std::remove(path.c_str());
}

} // namespace

// Takes no Arg, because ReadHistograms does not use range.
BENCHMARK(ReadHistograms)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteKeys)->Arg(1 << 20)->Arg(32 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadKeys)->Arg(1 << 20)->Arg(32 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibCompress)->Arg(1 << 20)->Arg(32 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibUncompress)->Arg(1 << 20)->Arg(32 << 20)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
