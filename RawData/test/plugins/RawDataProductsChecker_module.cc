// Compares the raw-data products read from a file with RawDataJobValues.h, and event 2's list of
// DAQ headers also with numbers written here. Any difference throws. With Check, only the
// product types listed (see art/testing/CheckedProducts.h). endJob prints
// "RawDataProductsChecker checked <N> events".
#include "RawDataJobValues.h"
#include "art/Framework/Core/EDAnalyzer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Event.h"
#include "art/testing/CheckedProducts.h"
#include "canvas/Utilities/Exception.h"
#include "fhiclcpp/ParameterSet.h"

#include <cstdio>
#include <string>
#include <vector>

namespace rawdatajob {

/// The reading side of the job test.
class RawDataProductsChecker : public art::EDAnalyzer {
public:
  explicit RawDataProductsChecker(fhicl::ParameterSet const& pset)
      : art::EDAnalyzer{pset}, fSource{pset.get<std::string>("Source")}, fChecked{pset} {}

  void analyze(art::Event const& event) override {
    const unsigned n = event.event();
    CheckList(event, n, "digit", Digits(n), DigitDifference);
    CheckList(event, n, "trigger", Triggers(n), TriggerDifference);
    CheckList(event, n, "header", Headers(n), HeaderDifference);
    CheckList(event, n, "record", Records(n), RecordDifference);
    if (fChecked.Checks<std::vector<rawdata::DAQHeader>>() && n == 2) {
      const auto& headers = *event.getValidHandle<std::vector<rawdata::DAQHeader>>(fSource);
      if (headers[0].DetId() != -1 || headers[0].Status() != 0x80000020u ||
          headers[2].DetId() != -3 || headers[2].Status() != 2147483682u) {
        Fail(n, "headers differ from the written numbers");
      }
    }
    if (fChecked.Checks<rawdata::DAQHeader>()) {
      const auto& header = *event.getValidHandle<rawdata::DAQHeader>(fSource);
      if (const std::string what = HeaderDifference(SingleHeader(n), header); !what.empty())
        Fail(n, "single header: " + what);
    }
    ++fEvents;
  }

  void endJob() override { std::printf("RawDataProductsChecker checked %u events\n", fEvents); }

private:
  [[noreturn]] static void Fail(unsigned event, const std::string& what) {
    throw art::Exception(art::errors::LogicError)
        << "RawDataProductsChecker, event " << event << ": " << what << "\n";
  }

  /// The list of T read equals `expected` item by item, unless its type is not checked.
  template <class T, class Difference>
  void CheckList(art::Event const& event, unsigned n, const std::string& what,
                 const std::vector<T>& expected, Difference difference) const {
    if (!fChecked.Checks<std::vector<T>>())
      return;
    const auto& read = *event.getValidHandle<std::vector<T>>(fSource);
    if (read.size() != expected.size())
      Fail(n, what + " count " + std::to_string(read.size()));
    for (std::size_t k = 0; k < expected.size(); ++k) {
      if (const std::string differs = difference(expected[k], read[k]); !differs.empty())
        Fail(n, what + " " + std::to_string(k) + ": " + differs);
    }
  }

  std::string fSource;
  art::testing::CheckedProducts fChecked;
  unsigned fEvents = 0;
};

} // namespace rawdatajob

DEFINE_ART_MODULE(rawdatajob::RawDataProductsChecker)
