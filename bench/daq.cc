// The simulated DAQ chain (tarnwick) against a plain writer of the same bytes, both as whole
// jobs on the same folder.
//   BM_DaqChainJob: kEvents toy far-detector events (500 us window, a beam and a cosmic muon, an
//     electron shower, 3000 noise hits) through the chain with milli-slice and run files: every
//     iteration builds the chain (which opens its files, to replace the previous iteration's),
//     runs the events and closes it; some 400 MB in 339 files.
//   BM_PlainWriterJob: every iteration writes the same files in the same folder, each replacing
//     the previous one as the chain's do (cet::replacement_file: written under a temporary name,
//     synced and renamed over the old file when complete), with the bytes the chain wrote, in
//     one write() per file and event as the chain flushes them.
//   BM_DaqTimeBins/N: one event whose one digit lies in time bin N (the DCM writes N + 1
//     micro-slices) through a running chain; the cost of an event against N.
// Making the digits (the toy simulation) is not timed. At the end the program prints the two
// jobs' times, their bytes, files and write calls (the chain's counted by the system), the
// chain's share of the plain writer's speed, and the cost per time bin between consecutive N.
// The folder lies under TMPDIR: on a disk, writing back the replaced files weighs on both jobs;
// on a tmpfs (TMPDIR=/dev/shm) the two differ by the chain's own work alone.
#include "CMap/CMap.h"
#include "DuraDazoVID/Configuration.h"
#include "DuraDazoVID/DAQSimulator.h"
#include "Geometry/Geometry.h"
#include "Geometry/HardwareChannelMap.h"
#include "RawData/RawDigit.h"
#include "ToySim/ToySimulator.h"
#include "art/Framework/Services/Registry/ServiceRegistry.h"
#include "cetlib/replacement_file.h"
#include "fhiclcpp/parse.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kEvents = 300;

const fs::path& WorkDir() {
  static const fs::path dir = [] {
    const fs::path path = fs::temp_directory_path() / ("bench_daq_" + std::to_string(getpid()));
    fs::create_directories(path);
    return path;
  }();
  return dir;
}

/// The far-detector services and the chain's settings, made once.
void SetUpOnce() {
  static const bool done = [] {
    art::ServiceRegistry& registry = art::ServiceRegistry::instance();
    registry.add(std::make_shared<geo::Geometry>(veskdaq::cnv::kFARDET));
    registry.add(std::make_shared<cmap::CMap>(veskdaq::cnv::kFARDET));
    mcdatadaq::Configuration::setInstance(fhicl::parse_document_string(
        "NumberOfMicroslicesInMilliSlice: 1000 MicrosliceDT: 320 NumberOfBufferNodes: 200 "
        "OutputDir: \"" +
        WorkDir().string() +
        "\" FileName: \"bench\" EventTimeDifference: 128000000 ProduceJustMicroSlices: false "
        "FillRunObject: true FillMilliSlices: true NanoSliceVersion: 0 MicroBlockVersion: 0"));
    if (!mcdatadaq::Configuration::getInstance()->init())
      throw std::runtime_error("bench_daq: the settings do not take the far detector");
    return true;
  }();
  (void)done;
}

/// Standard output swallowed while it lives (the chain prints progress lines per event).
class QuietOutput {
public:
  QuietOutput() : fSaved(std::cout.rdbuf(&fNull)) {}
  ~QuietOutput() { std::cout.rdbuf(fSaved); }
  QuietOutput(const QuietOutput&) = delete;
  QuietOutput& operator=(const QuietOutput&) = delete;

private:
  struct NullBuffer : std::streambuf {
    int overflow(int c) override { return c; }
  };
  NullBuffer fNull;
  std::streambuf* fSaved;
};

/// The digits of kEvents toy far-detector events, as the toy simulation's producer makes them.
const std::vector<std::vector<rawdata::RawDigit>>& ToyEvents() {
  static const std::vector<std::vector<rawdata::RawDigit>> events = [] {
    SetUpOnce();
    const geo::Geometry geometry(veskdaq::cnv::kFARDET);
    const geo::HardwareChannelMap channels(geometry);
    evgen::ToySimConfig config;
    config.seed = 2026;
    config.nElectronShowers = 1;
    config.nNoiseHits = 3000;
    evgen::ToySimulator simulator(config, geometry);
    std::vector<std::vector<rawdata::RawDigit>> all;
    for (int k = 0; k < kEvents; ++k) {
      std::vector<rawdata::RawDigit>& digits = all.emplace_back();
      for (const rb::CellHit& hit : simulator.Simulate().hits) {
        digits.emplace_back(
            geo::HardwareChannelMap::LogicalChannel(hit.OfflineChan()),
            geo::HardwareChannelMap::EncodeDaqChannel(channels.Hardware(hit.Plane(), hit.Cell())),
            std::vector<std::int16_t>{hit.ADC()},
            static_cast<std::int32_t>(std::lround(hit.TNS() / 15.625)));
        digits.back().SetMC();
      }
    }
    return all;
  }();
  return events;
}

/// Write calls this process has made so far, as the system counts them (syscw of /proc/self/io).
std::uint64_t WriteCalls() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value)
    if (key == "syscw:")
      return value;
  throw std::runtime_error("bench_daq: /proc/self/io has no write-call count");
}

/// One job of the chain: the chain built (its files opened), every event, the chain closed.
void RunChainJob() {
  QuietOutput quiet;
  mcdatadaq::DAQSimulator chain;
  chain.init();
  for (const auto& digits : ToyEvents())
    chain.processEvent(digits);
  chain.close();
}

/// The chain's output files: each one's bytes, cut where the chain flushed them (after each
/// event, and once more when it closed), and the write calls the chain made for them.
struct WrittenFiles {
  std::vector<std::string> names;
  std::vector<std::string> bytes;
  /// cuts[f][k]: bytes of file f written by the end of event k; the last entry, by the close.
  std::vector<std::vector<std::size_t>> cuts;
  std::size_t total = 0;
  std::uint64_t chainWriteCalls = 0;
  std::uint64_t plainWriteCalls = 0;
};

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Runs the toy events through a chain once, noting the file sizes after every event and the
/// write calls of the whole job.
const WrittenFiles& ChainOutput() {
  static const WrittenFiles written = [] {
    const auto& events = ToyEvents();
    std::vector<std::map<std::string, std::size_t>> sizes;
    // The chain writes each file under a temporary name until it closes it.
    auto note = [&sizes] {
      std::map<std::string, std::size_t>& now = sizes.emplace_back();
      for (const auto& entry : fs::directory_iterator(WorkDir())) {
        const std::string name = entry.path().filename().string();
        now[name.substr(0, name.find(".vesk-partial-"))] = entry.file_size();
      }
    };
    WrittenFiles files;
    {
      QuietOutput quiet;
      mcdatadaq::DAQSimulator chain;
      chain.init();
      for (const auto& digits : events) {
        const std::uint64_t before = WriteCalls();
        chain.processEvent(digits);
        files.chainWriteCalls += WriteCalls() - before;
        note();
      }
      const std::uint64_t before = WriteCalls();
      chain.close();
      files.chainWriteCalls += WriteCalls() - before;
      note();
    }
    for (const auto& [name, size] : sizes.back()) {
      files.names.push_back(name);
      files.bytes.push_back(Slurp(WorkDir() / name));
      std::vector<std::size_t>& cuts = files.cuts.emplace_back();
      for (const auto& after : sizes)
        cuts.push_back(after.count(name) ? after.at(name) : 0);
      for (std::size_t k = 0; k < cuts.size(); ++k)
        files.plainWriteCalls += cuts[k] > (k == 0 ? 0 : cuts[k - 1]) ? 1 : 0;
      files.total += size;
    }
    return files;
  }();
  return written;
}

void SetCounters(benchmark::State& state, double bytesPerIteration, double eventsPerIteration) {
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["MB/s"] =
      benchmark::Counter(bytesPerIteration * iterations / 1e6, benchmark::Counter::kIsRate);
  state.counters["events/s"] =
      benchmark::Counter(eventsPerIteration * iterations, benchmark::Counter::kIsRate);
}

void BM_DaqChainJob(benchmark::State& state) {
  const WrittenFiles& written = ChainOutput();
  for (auto _ : state)
    RunChainJob();
  SetCounters(state, static_cast<double>(written.total), kEvents);
}

void BM_PlainWriterJob(benchmark::State& state) {
  const WrittenFiles& written = ChainOutput();
  const std::size_t files = written.names.size();
  std::vector<int> descriptors(files);
  auto writeAll = [](int descriptor, const char* data, std::size_t size) {
    while (size > 0) {
      const ssize_t done = ::write(descriptor, data, size);
      if (done <= 0)
        throw std::runtime_error("bench_daq: a plain write failed");
      data += done;
      size -= static_cast<std::size_t>(done);
    }
  };
  for (auto _ : state) {
    std::vector<std::unique_ptr<cet::replacement_file>> replacements;
    for (std::size_t f = 0; f < files; ++f) {
      replacements.push_back(
          std::make_unique<cet::replacement_file>((WorkDir() / written.names[f]).string()));
      descriptors[f] = ::open(replacements.back()->temporary_name().c_str(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
      if (descriptors[f] < 0)
        throw std::runtime_error("bench_daq: cannot open a plain file");
    }
    const std::size_t flushes = written.cuts.front().size();
    for (std::size_t k = 0; k < flushes; ++k)
      for (std::size_t f = 0; f < files; ++f) {
        const std::size_t from = k == 0 ? 0 : written.cuts[f][k - 1];
        if (written.cuts[f][k] > from)
          writeAll(descriptors[f], written.bytes[f].data() + from, written.cuts[f][k] - from);
      }
    for (std::size_t f = 0; f < files; ++f) {
      if (::close(descriptors[f]) != 0)
        throw std::runtime_error("bench_daq: closing a plain file failed");
      replacements[f]->commit();
    }
  }
  SetCounters(state, static_cast<double>(written.total), kEvents);
}

/// A chain that runs batches of events as a job does, started afresh (new files, outside the
/// timing) after every `batchesPerChain` batches so that its files stay small; each start is
/// followed by one batch outside the timing, which brings the chain's memory into use.
class RunningChain {
public:
  RunningChain(benchmark::State& state, const std::vector<std::vector<rawdata::RawDigit>>& warmUp,
               int batchesPerChain)
      : fState(state), fWarmUp(warmUp), fBatchesPerChain(batchesPerChain) {
    Restart();
  }
  ~RunningChain() { fChain->close(); }
  RunningChain(const RunningChain&) = delete;
  RunningChain& operator=(const RunningChain&) = delete;

  /// Processes `events`, restarting the chain first when its batches are used up.
  void Process(const std::vector<std::vector<rawdata::RawDigit>>& events) {
    if (++fBatches > fBatchesPerChain) {
      fState.PauseTiming();
      Restart();
      fState.ResumeTiming();
    }
    for (const auto& digits : events)
      fChain->processEvent(digits);
  }

private:
  void Restart() {
    if (fChain)
      fChain->close();
    fChain = std::make_unique<mcdatadaq::DAQSimulator>();
    fChain->init();
    for (const auto& digits : fWarmUp)
      fChain->processEvent(digits);
    fBatches = 1;
  }

  benchmark::State& fState;
  const std::vector<std::vector<rawdata::RawDigit>>& fWarmUp;
  int fBatchesPerChain;
  std::unique_ptr<mcdatadaq::DAQSimulator> fChain;
  int fBatches = 0;
};

void BM_DaqTimeBins(benchmark::State& state) {
  SetUpOnce();
  const geo::Geometry geometry(veskdaq::cnv::kFARDET);
  const geo::HardwareChannelMap channels(geometry);
  const auto bin = static_cast<std::int32_t>(state.range(0));
  // Plane 0, cell 0: diblock 1, DCM 1.
  const std::vector<std::vector<rawdata::RawDigit>> event{{rawdata::RawDigit(
      geo::HardwareChannelMap::LogicalChannel(geo::OfflineChan(0, 0)),
      geo::HardwareChannelMap::EncodeDaqChannel(channels.Hardware(0, 0)), {100}, bin * 320 + 7)}};
  QuietOutput quiet;
  RunningChain chain(state, event, 16);
  for (auto _ : state)
    chain.Process(event);
  state.counters["micro-slices/s"] = benchmark::Counter(
      (bin + 1.0) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Repetitions, reported by their median: the summary compares runs of a shared machine.
BENCHMARK(BM_DaqChainJob)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_PlainWriterJob)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_DaqTimeBins)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Arg(29000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(3);

/// The console report, keeping what the summary needs.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // The median of repetitions when there are some, else the one run.
    for (const Run& run : runs) {
      if (run.error_occurred ||
          (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median"))
        continue;
      const std::string name =
          run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
      fMilliseconds[name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintSummary() const {
    const auto chain = fMilliseconds.find("BM_DaqChainJob");
    const auto plain = fMilliseconds.find("BM_PlainWriterJob");
    if (chain != fMilliseconds.end() && plain != fMilliseconds.end()) {
      const WrittenFiles& written = ChainOutput();
      std::printf("bench_daq: a job of %d far-detector events, %.0f MB in %zu files: the chain "
                  "%.0f ms (%llu write calls), plain writes of the same bytes %.0f ms (%llu "
                  "write calls): the chain at %.0f%% of plain writes\n",
                  kEvents, static_cast<double>(written.total) / 1e6, written.names.size(),
                  chain->second, static_cast<unsigned long long>(written.chainWriteCalls),
                  plain->second, static_cast<unsigned long long>(written.plainWriteCalls),
                  100. * plain->second / chain->second);
    }
    const int bins[] = {1000, 4000, 16000, 29000};
    for (int i = 0; i + 1 < 4; ++i) {
      const auto low = fMilliseconds.find(BinsName(bins[i]));
      const auto high = fMilliseconds.find(BinsName(bins[i + 1]));
      if (low == fMilliseconds.end() || high == fMilliseconds.end())
        continue;
      std::printf("bench_daq: time bin %d -> %d: %.3f -> %.3f ms per event, %.1f ns per bin\n",
                  bins[i], bins[i + 1], low->second, high->second,
                  1e6 * (high->second - low->second) / (bins[i + 1] - bins[i]));
    }
  }

private:
  static std::string BinsName(int bin) { return "BM_DaqTimeBins/" + std::to_string(bin); }

  std::map<std::string, double> fMilliseconds;
};

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary();
  benchmark::Shutdown();
  std::error_code ignored;
  fs::remove_all(WorkDir(), ignored);
  return 0;
}
