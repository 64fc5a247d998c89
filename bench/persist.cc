// Event files: writing and reading events that each hold a vector of 100 small records through
// the generic streamer (RootOutput's trees), against plain zlib on the same serialized bytes.
// Counters: events per second and MB/s of serialized (uncompressed) bytes.
#include "TFile.h"
#include "art_root_io/InputTree.h"
#include "art_root_io/OutputTree.h"
#include "root/WriteBuffer.h"
#include "root/persist/Dictionary.h"
#include "root/persist/ObjectStreamer.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// One record of an event. Each of its four members is listed by name in the Class<Hit> entry of
// gDictionary below, so a member added here must be added there too.
struct Hit {
  int channel = 0;
  float energy = 0;
  double time = 0;
  short plane = 0;
};

struct Event {
  std::vector<Hit> hits;
};

// Built once during static initialization by an immediately invoked lambda. The name strings tie
// the entries together: the vector entry names "bench::Hit" as its element, and Event's hits
// member names "std::vector<bench::Hit>". They must also match the "bench::Event" passed to
// WriteMembers, AddBranch and ReadEntry.
const root::persist::Dictionary gDictionary([] {
  using namespace root::persist;
  std::vector<DictionaryEntry> all;
  all.push_back(Class<Hit>("bench::Hit", 1)
                    .Member("channel", &Hit::channel)
                    .Member("energy", &Hit::energy)
                    .Member("time", &Hit::time)
                    .Member("plane", &Hit::plane)
                    .Entry());
  all.push_back(Vector<std::vector<Hit>>("std::vector<bench::Hit>", "bench::Hit"));
  all.push_back(Class<Event>("bench::Event", 1)
                    .Member("hits", &Event::hits, "std::vector<bench::Hit>")
                    .Entry());
  return all;
}());

// Each event holds exactly this many hits, because FillEvent resizes the vector to it.
constexpr int kRecordsPerEvent = 100;
// BM_WriteEvents and BM_ReadEvents share this file. Only BM_ReadEvents removes it at the end.
constexpr const char* kFile = "bench_persist.root";

// The fill is deterministic in n, so SerializedBytes reproduces the bytes the trees were given.
// For example, n = 2 and i = 3 give channel 283, energy 1.25, time 2037.5 and plane 3.
void FillEvent(Event& event, long long n) {
  // After the first call the size is already 100, so the vector is not reallocated. Every member
  // of every hit is overwritten below.
  event.hits.resize(kRecordsPerEvent);
  for (int i = 0; i < kRecordsPerEvent; ++i) {
    Hit& hit = event.hits[static_cast<std::size_t>(i)];
    hit.channel = static_cast<int>((n * 131 + i * 7) % 100000);
    hit.energy = static_cast<float>((n + i) % 500) * 0.25f;
    hit.time = 1000.0 * static_cast<double>(n) + 12.5 * i;
    hit.plane = static_cast<short>(i % 896);
  }
}

// kIsRate divides by elapsed time, so both counters are totals over all iterations per second. MB
// here means 1e6 bytes.
void SetCounters(benchmark::State& state, long long events, double bytes) {
  state.counters["events/s"] =
      benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsRate);
  state.counters["MB/s"] = benchmark::Counter(bytes / 1e6, benchmark::Counter::kIsRate);
}

/// Serialized size of `events` events (what the trees compress).
double SerializedBytes(long long events) {
  // The events are serialized outside the timed loop, so the rates count uncompressed streamer
  // output rather than file size.
  Event event;
  root::persist::ObjectStreamer streamer;
  double total = 0;
  for (long long n = 0; n < events; ++n) {
    FillEvent(event, n);
    // A fresh buffer for each event makes Length the size of that one event alone.
    root::WriteBuffer buffer;
    streamer.WriteMembers(buffer, "bench::Event", &event);
    total += static_cast<double>(buffer.Length());
  }
  return total;
}

void BM_WriteEvents(benchmark::State& state) {
  const long long events = state.range(0);
  Event event;
  for (auto _ : state) {
    // RECREATE replaces the file from the previous iteration, so each timed iteration covers
    // opening, filling, finishing and closing.
    TFile file(kFile, "RECREATE", "", 101);
    art::root_io::OutputTree tree(file, "Events", "");
    tree.AddBranch("bench.", "bench::Event", 101);
    // Holds event's address once. Event is refilled in place before each Fill, so the pointer
    // stays valid.
    std::vector<const void*> objects{&event};
    for (long long n = 0; n < events; ++n) {
      FillEvent(event, n);
      tree.Fill(objects);
    }
    tree.Finish();
    file.Close();
  }
  // The byte total is computed after timing and scaled by the iteration count, so it is not part
  // of the measured time.
  SetCounters(state, events * state.iterations(),
              SerializedBytes(events) * static_cast<double>(state.iterations()));
}

void BM_ReadEvents(benchmark::State& state) {
  const long long events = state.range(0);
  {
    Event event;
    TFile file(kFile, "RECREATE", "", 101);
    art::root_io::OutputTree tree(file, "Events", "");
    tree.AddBranch("bench.", "bench::Event", 101);
    std::vector<const void*> objects{&event};
    for (long long n = 0; n < events; ++n) {
      FillEvent(event, n);
      tree.Fill(objects);
    }
    tree.Finish();
    file.Close();
  }
  for (auto _ : state) {
    TFile file(kFile);
    art::root_io::InputTree tree(file, "Events");
    root::persist::ObjectStreamer streamer;
    // The streamer infos stored in the file are handed to the streamer before any entry is read.
    streamer.SetStoredStreamerInfos(&file.GetStreamerInfoList(), kFile);
    // One Event is reused, and each ReadEntry writes into it.
    Event event;
    for (long long n = 0; n < events; ++n) {
      tree.ReadEntry("bench.", n, "bench::Event", streamer, &event);
    }
    // Keeps the last event's hits observable, so the read loop is not discarded.
    benchmark::DoNotOptimize(event.hits.data());
  }
  SetCounters(state, events * state.iterations(),
              SerializedBytes(events) * static_cast<double>(state.iterations()));
  std::remove(kFile);
}

/// The same serialized bytes in 32 kB blocks, compressed with zlib level 1 and uncompressed.
void BM_ZlibSameBytes(benchmark::State& state) {
  const long long events = state.range(0);
  std::vector<std::uint8_t> bytes;
  {
    Event event;
    root::persist::ObjectStreamer streamer;
    for (long long n = 0; n < events; ++n) {
      FillEvent(event, n);
      root::WriteBuffer buffer;
      streamer.WriteMembers(buffer, "bench::Event", &event);
      bytes.insert(bytes.end(), buffer.Data().begin(), buffer.Data().end());
    }
  }
  // Example: 70000 bytes would be split into blocks of 32000, 32000 and 6000.
  constexpr std::size_t kBlock = 32000;
  // compressBound gives zlib's worst-case output for a full block, so every block fits.
  std::vector<std::uint8_t> compressed(compressBound(kBlock));
  std::vector<std::uint8_t> restored(kBlock);
  for (auto _ : state) {
    for (std::size_t at = 0; at < bytes.size(); at += kBlock) {
      const std::size_t length = std::min(kBlock, bytes.size() - at);
      // This is an in/out length: the capacity going in, the compressed length coming out. It is
      // reset for each block.
      uLongf size = static_cast<uLongf>(compressed.size());
      compress2(compressed.data(), &size, bytes.data() + at, static_cast<uLong>(length), 1);
      uLongf back = static_cast<uLongf>(restored.size());
      uncompress(restored.data(), &back, compressed.data(), size);
      benchmark::DoNotOptimize(restored.data());
    }
  }
  SetCounters(state, events * state.iterations(),
              static_cast<double>(bytes.size()) * static_cast<double>(state.iterations()));
}

} // namespace

// Every benchmark here runs its body once, over 100000 events.
BENCHMARK(BM_WriteEvents)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadEvents)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ZlibSameBytes)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
