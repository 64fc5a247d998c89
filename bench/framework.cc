// Framework overhead per event: the event loop with no module, and with a path of three modules
// that do nothing (EmptyEvent source; plug-ins found through the build's plug-in index).
#include "art/Framework/EventProcessor/EventProcessor.h"
#include "fhiclcpp/parse.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr long eventsPerJob = 20000;

std::string const source =
    "source: { module_type: EmptyEvent maxEvents: " + std::to_string(eventsPerJob) +
    " numberEventsInSubRun: 1000 }\n";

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

BENCHMARK(EmptyPath)->Unit(benchmark::kMillisecond);
BENCHMARK(ThreeTrivialModules)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
