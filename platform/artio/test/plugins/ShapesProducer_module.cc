// Puts, for event n, MakeRecords(n) as std::vector<arttest::Record>, one Shapes filled by
// FillShapes with Ptrs into those records, MakePacked(n), and an association of every record
// with the Shapes.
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
  }
};

}  // namespace arttest

DEFINE_ART_MODULE(arttest::ShapesProducer)
