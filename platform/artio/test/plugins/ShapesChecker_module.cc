// Checks, in a job that reads an event file, every product ShapesProducer (label `source`) put
// for event n against the values rebuilt independently (TestProducts.h), dereferences every Ptr
// and association, and with `checkCopies` also the products of RecordCopier (label `copier`).
// Any difference throws; endJob prints "ShapesChecker checked <N> events; subruns <a b ...>;
// runs <a ...>" with the event counts of the subrun and run summary records.
#include "art/Framework/Core/EDAnalyzer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Handle.h"
#include "art/Framework/Principal/Run.h"
#include "art/Framework/Principal/SubRun.h"
#include "artiotest/TestProducts.h"
#include "canvas/Utilities/Exception.h"
#include "fhiclcpp/ParameterSet.h"

#include <cstdio>
#include <string>
#include <vector>

namespace arttest {

class ShapesChecker : public art::EDAnalyzer {
public:
  explicit ShapesChecker(fhicl::ParameterSet const& pset)
      : art::EDAnalyzer{pset}, source_{pset.get<std::string>("source")},
        copier_{pset.get<std::string>("copier", "")}, checkCopies_{
                                                          pset.get<bool>("checkCopies", false)} {}

  void analyze(art::Event const& event) override {
    const unsigned n = event.event();
    auto fail = [n](const std::string& what) {
      throw art::Exception(art::errors::LogicError)
          << "ShapesChecker, event " << n << ": " << what << "\n";
    };
    auto const records = event.getValidHandle<std::vector<Record>>(source_);
    if (*records != MakeRecords(n))
      fail("records differ");
    auto const shapes = event.getValidHandle<std::vector<Shapes>>(source_);
    if (shapes->size() != 1)
      fail("one Shapes expected");
    // The expected Ptrs carry the ProductID of the records read, with no item pointer; Difference
    // compares Ptrs only by ProductID and key, so this matches what was written.
    Shapes expected;
    FillShapes(expected, n,
               [&](std::size_t key) { return art::Ptr<Record>(records.id(), key, nullptr); });
    const Shapes& got = shapes->front();
    if (const std::string member = Difference(expected, got); !member.empty()) {
      fail("Shapes differ in " + member);
    }
    // Dereferences the stored Ptrs against the records read: best is the last record, hits[i] is
    // record 2i (keys 0, 2, ...), list[1] is the null Ptr and list[2] record 1.
    if (!(*got.best == records->back()))
      fail("best does not resolve to the last record");
    for (std::size_t i = 0; i < got.hits.size(); ++i) {
      if (!(*got.hits[i] == (*records)[2 * i]))
        fail("hits do not resolve");
    }
    if (!got.list[1].isNull() || !(*got.list[2] == (*records)[1]))
      fail("list does not resolve");
    auto const packed = event.getValidHandle<std::vector<Packed>>(source_);
    if (*packed != MakePacked(n))
      fail("packed values differ");
    auto const assns = event.getValidHandle<art::Assns<Record, Shapes>>(source_);
    // Association i must pair record i with the one Shapes, and its right side must point at the
    // very object in the read vector, not an equal copy.
    if (assns->size() != records->size())
      fail("association size");
    for (std::size_t i = 0; i < assns->size(); ++i) {
      if (!(*(*assns)[i].first == (*records)[i]))
        fail("association left side");
      if ((*assns)[i].second.get() != &got)
        fail("association right side");
    }
    if (checkCopies_) {
      // The copier's products are read under instance "copy", the name RecordCopier declares.
      auto const copies = event.getValidHandle<std::vector<Record>>(art::InputTag{copier_, "copy"});
      auto const copyAssns =
          event.getValidHandle<art::Assns<Record, Shapes>>(art::InputTag{copier_, "copy"});
      if (copies->size() != records->size() || copyAssns->size() != records->size()) {
        fail("copies size");
      }
      for (std::size_t i = 0; i < copies->size(); ++i) {
        if ((*copies)[i].a != (*records)[i].a + 1000)
          fail("copy value");
        // Compared by address: the left Ptr must resolve into the copy product itself, not to an
        // equal record elsewhere.
        if (&*(*copyAssns)[i].first != &(*copies)[i])
          fail("copy association left side");
        if ((*copyAssns)[i].second.get() != &got)
          fail("copy association right side");
      }
    }
    ++checked_;
  }

  void endSubRun(art::SubRun const& subRun) override {
    summaries_ += " subrun " + summary(subRun, "subrun", subRun.subRun());
  }

  void endRun(art::Run const& run) override {
    summaries_ += " run " + summary(run, "run", run.run());
  }

  void endJob() override {
    // Each summary appended earlier starts with a space, so the line reads "...events; subrun 5
    // run 5" without extra separators.
    std::printf("ShapesChecker checked %u events;%s\n", checked_, summaries_.c_str());
  }

private:
  template <class Principal>
  std::string summary(Principal const& principal, const char* kind, unsigned number) const {
    art::Handle<std::vector<Record>> records;
    // The instance is kind plus "Summary", so "subrunSummary" or "runSummary"; an absent product
    // gives "none" instead of failing.
    if (!principal.getByLabel(art::InputTag{source_, std::string(kind) + "Summary"}, records)) {
      return "none";
    }
    // For subrun 2 with 5 events the product must be exactly {5, 2.0, "subrun"}, and "5" is
    // returned.
    if (records->size() != 1 || (*records)[0].name != kind ||
        (*records)[0].b != static_cast<float>(number)) {
      throw art::Exception(art::errors::LogicError)
          << "ShapesChecker: the " << kind << " summary of " << number << " is wrong\n";
    }
    return std::to_string((*records)[0].a);
  }

  std::string summaries_;
  std::string source_;
  std::string copier_;
  bool checkCopies_;
  unsigned checked_ = 0;
};

} // namespace arttest

DEFINE_ART_MODULE(arttest::ShapesChecker)
