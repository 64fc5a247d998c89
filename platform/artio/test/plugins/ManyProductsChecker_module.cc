// Checks every product ManyProducts (label `source`) put, as artiotest/ManyProducts.h describes
// them, in every event, subrun and run; at the end of the job prints
// "ManyProductsChecker: <n> products as expected" or fails naming the first wrong one.
#include "art/Framework/Core/EDAnalyzer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Handle.h"
#include "art/Framework/Principal/Run.h"
#include "art/Framework/Principal/SubRun.h"
#include "artiotest/ManyProducts.h"

#include <iostream>
#include <string>
#include <vector>

namespace arttest {

// Counts matching products in checked_ and keeps only the first mismatch, so the job goes on
// through every event, subrun and run before endJob reports.
class ManyProductsChecker : public art::EDAnalyzer {
public:
  explicit ManyProductsChecker(fhicl::ParameterSet const& pset)
      : art::EDAnalyzer{pset}, source_{pset.get<std::string>("source")}, config_{pset} {}

  void analyze(art::Event const& event) override { checkAll(event, art::InEvent, event.event()); }
  void endSubRun(art::SubRun const& subRun) override {
    checkAll(subRun, art::InSubRun, subRun.subRun());
  }
  void endRun(art::Run const& run) override { checkAll(run, art::InRun, run.run()); }

  // Throwing here rather than at the mismatch lets every product be looked at first; the printed
  // count covers only products that matched.
  void endJob() override {
    if (!firstWrong_.empty())
      throw art::Exception(art::errors::LogicError) << "ManyProductsChecker: " << firstWrong_;
    std::cout << "ManyProductsChecker: " << checked_ << " products as expected\n";
  }

private:
  // Returns at once for a branch type not listed in branchTypes; otherwise expects instances p0 to
  // p(count-1): with count 2 at subrun 3, p0 must hold {0, 3, "<branch type> 0"} and p1 {1, 3,
  // "<branch type> 1"}.
  template <class View> void checkAll(View const& view, art::BranchType type, unsigned number) {
    if (!config_.has(type))
      return;
    for (long k = 0; k < config_.count; ++k) {
      art::Handle<std::vector<Record>> found;
      std::string const instance = ManyProductsConfig::instance(k);
      // A false return means no such product in this view, which counts as missing rather than
      // throwing.
      if (!view.getByLabel(art::InputTag{source_, instance}, found)) {
        wrong(type, number, instance, "is missing");
      } else if (*found != ManyProductsConfig::records(type, k, number)) {
        wrong(type, number, instance, "holds other values");
      } else {
        ++checked_;
      }
    }
  }

  // Later failures are dropped, so the message names the earliest one in the framework's call
  // order.
  void wrong(art::BranchType type, unsigned number, std::string const& instance, char const* what) {
    if (firstWrong_.empty())
      firstWrong_ = std::string{art::branchTypeName(type)} + " " + std::to_string(number) +
                    ": product " + source_ + ":" + instance + " " + what + "\n";
  }

  std::string source_;
  ManyProductsConfig config_;
  long checked_ = 0;
  std::string firstWrong_;
};

} // namespace arttest

DEFINE_ART_MODULE(arttest::ManyProductsChecker)
