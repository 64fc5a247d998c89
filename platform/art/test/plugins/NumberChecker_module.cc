// Reads back what NumberProducer put and checks it from both sides of the association; at the
// end of the job checks that it saw ExpectedEvents events and prints what it saw.
#include "art/Framework/Core/EDAnalyzer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "canvas/Persistency/Common/FindManyP.h"
#include "canvas/Utilities/Exception.h"
#include "fhiclcpp/ParameterSet.h"

#include <iostream>
#include <string>
#include <vector>

namespace arttest {

class NumberChecker : public art::EDAnalyzer {
public:
  explicit NumberChecker(fhicl::ParameterSet const& pset)
      : art::EDAnalyzer{pset}, tag_{pset.get<std::string>("NumberLabel")},
        expectedEvents_{pset.get<int>("ExpectedEvents")} {}

  void analyze(art::Event const& event) override {
    auto const numbers = event.getValidHandle<std::vector<int>>(tag_);
    auto const texts = event.getValidHandle<std::vector<std::string>>(tag_);
    int const n = static_cast<int>(event.event());
    check(numbers->size() == static_cast<std::size_t>(n % 3 + 1), event, "number count");
    // From the numbers to their texts: the stored association read from its other side.
    art::FindManyP<std::string> const textsOfNumber{numbers, event, tag_};
    check(textsOfNumber.isValid() && textsOfNumber.size() == numbers->size(), event, "texts");
    for (std::size_t i = 0; i != numbers->size(); ++i) {
      auto const& found = textsOfNumber.at(i);
      check(found.size() == 1 && *found.front() == std::to_string((*numbers)[i]), event,
            "text of number");
    }
    // From the texts to their numbers: the stored direction.
    art::FindManyP<int> const numberOfText{texts, event, tag_};
    for (std::size_t i = 0; i != texts->size(); ++i) {
      auto const& found = numberOfText.at(i);
      check(found.size() == 1 && std::to_string(*found.front()) == (*texts)[i], event,
            "number of text");
    }
    ++events_;
    numbersSeen_ += static_cast<int>(numbers->size());
  }

  void endSubRun(art::SubRun const& subRun) override {
    art::Handle<int> count;
    if (subRun.getByLabel(art::InputTag{tag_.label(), "eventCount"}, count))
      subRunCounts_ += std::to_string(*count) + " ";
  }

  void endJob() override {
    std::cout << "NumberChecker: events " << events_ << " numbers " << numbersSeen_
              << " subrun counts " << subRunCounts_ << "\n";
    if (events_ != expectedEvents_)
      throw art::Exception(art::errors::LogicError)
          << "NumberChecker saw " << events_ << " events, expected " << expectedEvents_ << "\n";
  }

private:
  void check(bool ok, art::Event const& event, char const* what) const {
    if (!ok)
      throw art::Exception(art::errors::LogicError)
          << "NumberChecker: wrong " << what << " in " << event.id() << "\n";
  }

  art::InputTag tag_;
  int expectedEvents_;
  int events_{0};
  int numbersSeen_{0};
  std::string subRunCounts_;
};

} // namespace arttest

DEFINE_ART_MODULE(arttest::NumberChecker)
