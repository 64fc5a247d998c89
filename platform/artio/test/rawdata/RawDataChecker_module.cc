// Checks the raw-data products read from a file against RawDataValues.h; any difference throws.
// With Check, only the product types listed (see art/testing/CheckedProducts.h). endJob prints
// "RawDataChecker checked <N> events".
#include "RawDataValues.h"
#include "art/Framework/Core/EDAnalyzer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/testing/CheckedProducts.h"
#include "canvas/Utilities/Exception.h"
#include "fhiclcpp/ParameterSet.h"

#include <cstdio>
#include <string>
#include <vector>

namespace arttest {

class RawDataChecker : public art::EDAnalyzer {
public:
  explicit RawDataChecker(fhicl::ParameterSet const& pset)
      : art::EDAnalyzer{pset}, source_{pset.get<std::string>("Source")}, checked_{pset} {}

  void analyze(art::Event const& event) override {
    // The event number is the only input the producer used, so each expected product is rebuilt
    // from it with the same RawDataValues.h functions.
    const unsigned n = event.event();
    // The first difference throws a LogicError naming the event, so a bad event ends the job
    // instead of being counted.
    auto fail = [n](const std::string& what) {
      throw art::Exception(art::errors::LogicError)
          << "RawDataChecker, event " << n << ": " << what << "\n";
    };
    // A product type is read only when checked_ lists it, so getValidHandle is reached only for
    // types the configuration asks for.
    if (checked_.Checks<std::vector<rawdata::RawDigit>>()) {
      auto const digits = event.getValidHandle<std::vector<rawdata::RawDigit>>(source_);
      const auto expected = MakeDigits(n);
      // The counts are compared before the loop because the loop indexes (*digits)[i] up to the
      // expected size.
      if (digits->size() != expected.size())
        fail("digit count");
      for (std::size_t i = 0; i < expected.size(); ++i) {
        if (const std::string what = DigitDifference(expected[i], (*digits)[i]); !what.empty()) {
          fail("digit " + std::to_string(i) + " differs in " + what);
        }
      }
    }
    if (checked_.Checks<std::vector<rawdata::RawTrigger>>()) {
      auto const triggers = event.getValidHandle<std::vector<rawdata::RawTrigger>>(source_);
      // Exactly one trigger is expected, matching the single trigger MakeTriggers returns.
      if (triggers->size() != 1 || !SameTrigger(MakeTriggers(n)[0], (*triggers)[0]))
        fail("trigger");
    }
    if (checked_.Checks<std::vector<rawdata::FlatDAQData>>()) {
      auto const flat = event.getValidHandle<std::vector<rawdata::FlatDAQData>>(source_);
      const auto flatExpected = MakeFlat(n);
      // Only the first buffer is compared with the expected one; the second must be empty, as
      // MakeFlat makes it.
      if (flat->size() != 2 || (*flat)[0].fRawBuffer != flatExpected[0].fRawBuffer ||
          !(*flat)[1].fRawBuffer.empty()) {
        fail("flat DAQ data");
      }
    }
    if (checked_.Checks<rawdata::DAQHeader>()) {
      auto const header = event.getValidHandle<rawdata::DAQHeader>(source_);
      if (header->Status() != MakeHeader(n).Status() || header->DetId() != 2)
        fail("DAQ header");
    }
    // Only events that pass every check reach this count, since any failure throws first.
    ++events_;
  }

  void endJob() override { std::printf("RawDataChecker checked %u events\n", events_); }

private:
  std::string source_;
  art::testing::CheckedProducts checked_;
  unsigned events_ = 0;
};

} // namespace arttest

DEFINE_ART_MODULE(arttest::RawDataChecker)
