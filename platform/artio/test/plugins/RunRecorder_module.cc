// Records, in the order the framework calls it, every run, subrun and event it sees, one line
// each, and writes the lines to `fileName` at the end of the job:
//   "beginRun R <summary>", "beginSubRun R:S <summary>", "event R:S:E", "endSubRun R:S",
//   "endRun R"
// where <summary> lists the records of the run's (subrun's) product of label `source` and
// instance "runSummary" ("subrunSummary") as a/b/name, or is "none" when there is no such
// product.
#include "art/Framework/Core/EDAnalyzer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Handle.h"
#include "art/Framework/Principal/Run.h"
#include "art/Framework/Principal/SubRun.h"
#include "artiotest/TestProducts.h"
#include "canvas/Utilities/Exception.h"
#include "fhiclcpp/ParameterSet.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace arttest {

class RunRecorder : public art::EDAnalyzer {
public:
  explicit RunRecorder(fhicl::ParameterSet const& pset)
      : art::EDAnalyzer{pset}, source_{pset.get<std::string>("source")}, fileName_{
                                                                             pset.get<std::string>(
                                                                                 "fileName")} {}

  void beginRun(art::Run const& run) override {
    lines_.push_back("beginRun " + std::to_string(run.run()) + " " + summary(run, "runSummary"));
  }

  void beginSubRun(art::SubRun const& subRun) override {
    lines_.push_back("beginSubRun " + std::to_string(subRun.run()) + ":" +
                     std::to_string(subRun.subRun()) + " " + summary(subRun, "subrunSummary"));
  }

  void analyze(art::Event const& event) override {
    lines_.push_back("event " + std::to_string(event.run()) + ":" + std::to_string(event.subRun()) +
                     ":" + std::to_string(event.event()));
  }

  void endSubRun(art::SubRun const& subRun) override {
    lines_.push_back("endSubRun " + std::to_string(subRun.run()) + ":" +
                     std::to_string(subRun.subRun()));
  }

  void endRun(art::Run const& run) override {
    lines_.push_back("endRun " + std::to_string(run.run()));
  }

  void endJob() override {
    std::ofstream out{fileName_};
    for (std::string const& line : lines_) {
      out << line << "\n";
    }
    if (!out) {
      throw art::Exception(art::errors::FileOpenError)
          << "RunRecorder cannot write " << fileName_ << "\n";
    }
  }

private:
  template <class View> std::string summary(View const& view, std::string const& instance) const {
    art::Handle<std::vector<Record>> records;
    if (!view.getByLabel(art::InputTag{source_, instance}, records)) {
      return "none";
    }
    std::ostringstream text;
    for (std::size_t i = 0; i < records->size(); ++i) {
      Record const& record = (*records)[i];
      text << (i == 0 ? "" : ",") << record.a << "/" << record.b << "/" << record.name;
    }
    return text.str();
  }

  std::string source_;
  std::string fileName_;
  std::vector<std::string> lines_;
};

} // namespace arttest

DEFINE_ART_MODULE(arttest::RunRecorder)
