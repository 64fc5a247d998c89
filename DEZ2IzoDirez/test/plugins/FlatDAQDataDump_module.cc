// Writes what a job reads to standard output, one line per run, subrun and event, for the
// socket input tests to compare with what their server sent:
//   "dump run <r>", "dump subrun <r> <s>",
//   "dump event <r> <s> <e> records <n> bytes <hex bytes of record 0, space-separated>"
#include "RawData/FlatDAQData.h"
#include "art/Framework/Core/EDAnalyzer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Event.h"
#include "art/Framework/Principal/Run.h"
#include "art/Framework/Principal/SubRun.h"
#include "fhiclcpp/ParameterSet.h"

#include <cstdio>
#include <string>
#include <vector>

namespace sockettest {

/// Prints the runs, subruns and events it sees and the bytes of each event's DAQ record.
class FlatDAQDataDump : public art::EDAnalyzer {
public:
  explicit FlatDAQDataDump(fhicl::ParameterSet const& pset)
      : art::EDAnalyzer{pset}, fSource{pset.get<std::string>("Source")} {}

  void beginRun(art::Run const& run) override { std::printf("dump run %u\n", run.run()); }

  void beginSubRun(art::SubRun const& subRun) override {
    std::printf("dump subrun %u %u\n", subRun.run(), subRun.subRun());
  }

  void analyze(art::Event const& event) override {
    const auto& records = *event.getValidHandle<std::vector<rawdata::FlatDAQData>>(fSource);
    std::string line = "dump event " + std::to_string(event.run()) + " " +
                       std::to_string(event.subRun()) + " " + std::to_string(event.event()) +
                       " records " + std::to_string(records.size()) + " bytes";
    if (!records.empty()) {
      for (const char byte : records.front().fRawBuffer) {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02x",
                      static_cast<unsigned>(static_cast<unsigned char>(byte)));
        line += hex;
      }
    }
    std::printf("%s\n", line.c_str());
  }

private:
  std::string fSource;
};

} // namespace sockettest

DEFINE_ART_MODULE(sockettest::FlatDAQDataDump)
