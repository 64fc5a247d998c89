// Compares the quasi-elastic identification results read from a file, and the results reached
// through both directions of their slice associations, with QePIdJobValues.h; the first result
// of every event also with numbers written here. Any difference throws. With Check, only the
// product types listed (see art/testing/CheckedProducts.h). endJob prints
// "QePIdChecker checked <N> events".
#include "QePIdJobValues.h"
#include "RecoBase/Cluster.h"
#include "art/Framework/Core/EDAnalyzer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Event.h"
#include "art/testing/CheckedProducts.h"
#include "canvas/Persistency/Common/Assns.h"
#include "canvas/Utilities/Exception.h"
#include "fhiclcpp/ParameterSet.h"

#include <cstdio>
#include <string>
#include <vector>

namespace qepidjob {

/// The reading side of the job test.
class QePIdChecker : public art::EDAnalyzer {
public:
  explicit QePIdChecker(fhicl::ParameterSet const& pset)
      : art::EDAnalyzer{pset}, fSource{pset.get<std::string>("Source")}, fChecked{pset} {}

  void analyze(art::Event const& event) override {
    const unsigned n = event.event();
    const auto expected = QePIds(n);
    if (fChecked.Checks<std::vector<qeef::QePId>>()) {
      const auto pids = event.getValidHandle<std::vector<qeef::QePId>>(fSource);
      if (pids->size() != expected.size())
        Fail(n, "result count " + std::to_string(pids->size()));
      for (std::size_t k = 0; k < expected.size(); ++k) {
        if (const std::string what = QePIdDifference(expected[k], (*pids)[k]); !what.empty())
          Fail(n, "result " + std::to_string(k) + ": " + what);
      }
      CheckFirstResult(n, pids->front());
    }

    if (fChecked.Checks<std::vector<rb::Cluster>>()) {
      const auto slices = event.getValidHandle<std::vector<rb::Cluster>>(fSource);
      if (slices->size() != expected.size())
        Fail(n, "slice count");
    }

    if (fChecked.Checks<art::Assns<rb::Cluster, qeef::QePId>>()) {
      const auto forward = event.getValidHandle<art::Assns<rb::Cluster, qeef::QePId>>(fSource);
      if (forward->size() != expected.size())
        Fail(n, "slice-to-result association count");
      for (std::size_t k = 0; k < forward->size(); ++k) {
        const auto& [slice, pid] = (*forward)[k];
        CheckPair(n, "slice-to-result pair " + std::to_string(k), k, slice, pid, expected);
      }
    }

    if (fChecked.Checks<art::Assns<qeef::QePId, rb::Cluster>>()) {
      const auto backward = event.getValidHandle<art::Assns<qeef::QePId, rb::Cluster>>(
          art::InputTag{fSource, "byResult"});
      if (backward->size() != expected.size())
        Fail(n, "result-to-slice association count");
      for (std::size_t i = 0; i < backward->size(); ++i) {
        const auto& [pid, slice] = (*backward)[i];
        // Written in reverse order.
        const std::size_t k = backward->size() - 1 - i;
        CheckPair(n, "result-to-slice pair " + std::to_string(i), k, slice, pid, expected);
      }
    }
    ++fEvents;
  }

  void endJob() override { std::printf("QePIdChecker checked %u events\n", fEvents); }

private:
  [[noreturn]] static void Fail(unsigned event, const std::string& what) {
    throw art::Exception(art::errors::LogicError)
        << "QePIdChecker, event " << event << ": " << what << "\n";
  }

  /// The pair links slice k and result k, and both read through their Ptrs (when they are
  /// followed) are the ones written.
  void CheckPair(unsigned n, const std::string& where, std::size_t k,
                 const art::Ptr<rb::Cluster>& slice, const art::Ptr<qeef::QePId>& pid,
                 const std::vector<qeef::QePId>& expected) const {
    if (slice.key() != k || pid.key() != k)
      Fail(n, where + ": keys");
    if (!fChecked.FollowsPtrs())
      return;
    if (slice->ID() != static_cast<int>(k))
      Fail(n, where + ": slice reached through the association");
    if (const std::string what = QePIdDifference(expected[k], *pid); !what.empty())
      Fail(n, where + ": result reached through the association: " + what);
  }

  /// The first result of event n as written down by hand: the first row, track count 2 + n.
  static void CheckFirstResult(unsigned n, const qeef::QePId& pid) {
    if (pid.Pdg() != 14 || pid.Value() != 0.1 || pid.Mode() != 3 ||
        pid.Ntrk() != 2 + static_cast<int>(n) || pid.OffTrkE() != 0.3333333333333333 ||
        pid.Ediff() != -2.0e-7 || pid.EdiffZ() != 1.0e300 || pid.Dedx() != 123456.789) {
      Fail(n, "first result differs from the written numbers");
    }
  }

  std::string fSource;
  art::testing::CheckedProducts fChecked;
  unsigned fEvents = 0;
};

} // namespace qepidjob

DEFINE_ART_MODULE(qepidjob::QePIdChecker)
