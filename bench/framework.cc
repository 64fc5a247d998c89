// Framework overhead per event: the event loop with no module, and with a path of three modules
// that do nothing (EmptyEvent source; plug-ins found through the build's plug-in index). And the
// cost of a module that declares many products: its declarations and their registration, and a
// whole job that declares, puts and writes them to an event file.
#include "art/Framework/Core/EDFilter.h"
#include "art/Framework/EventProcessor/EventProcessor.h"
#include "art/Framework/Principal/ProductRegistry.h"
#include "fhiclcpp/parse.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr long eventsPerJob = 20000;

// The progress lines are Info messages: the benchmark keeps them off standard error.
std::string const source =
    "source: { module_type: EmptyEvent maxEvents: " + std::to_string(eventsPerJob) +
    " numberEventsInSubRun: 1000 }\n"
    "services: { message: { destinations: { console: { threshold: WARNING } } } }\n";

void runJob(benchmark::State& state, std::string const& document) {
  auto const job = fhicl::parse_document_string(document);
  long events = 0;
  for (auto _ : state) {
    art::EventProcessor processor{job};
    processor.runToCompletion();
    events += static_cast<long>(processor.eventsProcessed());
  }
  state.counters["time/event"] = benchmark::Counter(
      static_cast<double>(events), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void EmptyPath(benchmark::State& state) {
  runJob(state, source);
}

void ThreeTrivialModules(benchmark::State& state) {
  runJob(state, source + R"(
    physics: {
      producers: {
        a: { module_type: NoOpProducer }
        b: { module_type: NoOpProducer }
        c: { module_type: NoOpProducer }
      }
      p: [ a, b, c ]
    })");
}

/// A filter declaring `count` run products "block0", "block1", ... as a block-summing filter does.
class ManyProducts : public art::EDFilter {
public:
  explicit ManyProducts(long count) {
    for (long block = 0; block < count; ++block)
      produces<double, art::InRun>("block" + std::to_string(block));
  }
  bool filter(art::Event&) override { return false; }
};

/// Declares state.range(0) products and registers them as the framework does for a module.
void DeclareAndRegisterProducts(benchmark::State& state) {
  for (auto _ : state) {
    ManyProducts module{state.range(0)};
    art::ProductRegistry registry{"BENCH"};
    for (art::ProductDeclaration const& declaration : module.productDeclarations())
      registry.add(art::BranchDescription{declaration.branchType, declaration.typeName, "sum",
                                          declaration.instance, "BENCH", declaration.runtimeType});
    benchmark::DoNotOptimize(registry.size());
  }
  state.counters["time/product"] =
      benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/// A job of one event whose producer puts state.range(0) run products (ManyProducts, the
/// event-file tests' plug-in), written by RootOutput: declaration, registration, put, the
/// output file's branches, entries and metadata.
void DeclarePutAndWriteProducts(benchmark::State& state) {
  std::string const file = (std::filesystem::temp_directory_path() /
                            ("bench_framework_" + std::to_string(::getpid()) + ".root"))
                               .string();
  std::string const document =
      "process_name: BENCH\n"
      "source: { module_type: EmptyEvent maxEvents: 1 }\n"
      "services: { message: { destinations: { console: { threshold: WARNING } } } }\n"
      "physics: {\n"
      "  producers: { many: { module_type: ManyProducts count: " +
      std::to_string(state.range(0)) +
      " branchTypes: [ Run ] } }\n"
      "  p: [ many ]\n"
      "  e: [ out ]\n"
      "}\n"
      "outputs: { out: { module_type: RootOutput fileName: \"" +
      file + "\" } }\n";
  runJob(state, document);
  std::remove(file.c_str());
  state.counters["time/product"] =
      benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(EmptyPath)->Unit(benchmark::kMillisecond);
BENCHMARK(ThreeTrivialModules)->Unit(benchmark::kMillisecond);
BENCHMARK(DeclareAndRegisterProducts)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(DeclarePutAndWriteProducts)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
