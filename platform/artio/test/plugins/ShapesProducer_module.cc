// Puts, for event n, MakeRecords(n) as std::vector<arttest::Record>, one Shapes filled by
// FillShapes with Ptrs into those records, MakePacked(n), and an association of every record
// with the Shapes. Puts into each subrun and run a summary record {events, number, "subrun" or
// "run"} (instances "subrunSummary" and "runSummary").
#include "art/Framework/Core/EDProducer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "artiotest/TestProducts.h"
#include "canvas/Persistency/Common/PtrMaker.h"

#include <memory>
#include <vector>

namespace arttest {

class ShapesProducer : public art::EDProducer {
public:
  explicit ShapesProducer(fhicl::ParameterSet const& pset) : art::EDProducer{pset} {
    produces<std::vector<Record>>();
    produces<std::vector<Shapes>>();
    produces<std::vector<Packed>>();
    produces<art::Assns<Record, Shapes>>();
    produces<std::vector<Record>, art::InSubRun>("subrunSummary");
    produces<std::vector<Record>, art::InRun>("runSummary");
  }

  void beginRun(art::Run&) override { eventsInRun_ = 0; }
  void beginSubRun(art::SubRun&) override { eventsInSubRun_ = 0; }

  void endSubRun(art::SubRun& subRun) override {
    subRun.put(std::make_unique<std::vector<Record>>(std::vector<Record>{
                   {eventsInSubRun_, static_cast<float>(subRun.subRun()), "subrun"}}),
               "subrunSummary");
  }

  void endRun(art::Run& run) override {
    run.put(std::make_unique<std::vector<Record>>(
                std::vector<Record>{{eventsInRun_, static_cast<float>(run.run()), "run"}}),
            "runSummary");
  }

  void produce(art::Event& event) override {
    const unsigned n = event.event();
    auto records = std::make_unique<std::vector<Record>>(MakeRecords(n));
    art::PtrMaker<Record> const recordPtr{event};
    art::PtrMaker<Shapes> const shapesPtr{event};
    auto shapes = std::make_unique<std::vector<Shapes>>(1);
    FillShapes(shapes->front(), n, [&](std::size_t key) { return recordPtr(key); });
    auto assns = std::make_unique<art::Assns<Record, Shapes>>();
    for (std::size_t key = 0; key < records->size(); ++key) {
      assns->addSingle(recordPtr(key), shapesPtr(0));
    }
    event.put(std::move(records));
    event.put(std::move(shapes));
    event.put(std::make_unique<std::vector<Packed>>(MakePacked(n)));
    event.put(std::move(assns));
    ++eventsInSubRun_;
    ++eventsInRun_;
  }

private:
  int eventsInSubRun_ = 0;
  int eventsInRun_ = 0;
};

} // namespace arttest

DEFINE_ART_MODULE(arttest::ShapesProducer)
