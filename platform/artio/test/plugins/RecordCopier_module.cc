// A second job's producer: copies the records of `source` with 1000 added to each `a`, as
// instance "copy", and associates each copy with the Shapes the first job associated with the
// original (Ptrs into products read from the file).
#include "art/Framework/Core/EDProducer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "artiotest/TestProducts.h"
#include "canvas/Persistency/Common/PtrMaker.h"
#include "fhiclcpp/ParameterSet.h"

#include <memory>
#include <string>
#include <vector>

namespace arttest {

class RecordCopier : public art::EDProducer {
public:
  explicit RecordCopier(fhicl::ParameterSet const& pset)
      : art::EDProducer{pset}, source_{pset.get<std::string>("source")} {
    produces<std::vector<Record>>("copy");
    produces<art::Assns<Record, Shapes>>("copy");
  }

  void produce(art::Event& event) override {
    auto const originals = event.getValidHandle<art::Assns<Record, Shapes>>(source_);
    auto copies = std::make_unique<std::vector<Record>>();
    auto assns = std::make_unique<art::Assns<Record, Shapes>>();
    art::PtrMaker<Record> const copyPtr{event, "copy"};
    for (auto const& [record, shapes] : *originals) {
      Record copy = *record;
      copy.a += 1000;
      copies->push_back(copy);
      assns->addSingle(copyPtr(copies->size() - 1), shapes);
    }
    event.put(std::move(copies), "copy");
    event.put(std::move(assns), "copy");
  }

private:
  std::string source_;
};

} // namespace arttest

DEFINE_ART_MODULE(arttest::RecordCopier)
