// Compares the records and log-likelihood map read from a file, and the items reached through
// every association in both directions, with LikelihoodIDJobValues.h; one shower record and
// the map also with numbers written here. Any difference throws. With Check, only the product
// types listed (see art/testing/CheckedProducts.h). endJob prints
// "LikelihoodIDChecker checked <N> events".
#include "LikelihoodIDJobValues.h"
#include "RecoBase/Cluster.h"
#include "RecoBase/Shower.h"
#include "art/Framework/Core/EDAnalyzer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Event.h"
#include "art/testing/CheckedProducts.h"
#include "canvas/Persistency/Common/Assns.h"
#include "canvas/Utilities/Exception.h"
#include "fhiclcpp/ParameterSet.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace lidjob {

/// The reading side of the job test.
class LikelihoodIDChecker : public art::EDAnalyzer {
public:
  // Source is the module label whose products are read. fChecked is built from the same parameter
  // set and decides which product types are checked and whether the checks follow Ptrs.
  explicit LikelihoodIDChecker(fhicl::ParameterSet const& pset)
      : art::EDAnalyzer{pset}, fSource{pset.get<std::string>("Source")}, fChecked{pset} {}

  // The event number n selects the expected values. Lists, associations and the slices and showers
  // hold n + 1 items each: event 2, for example, expects three slices, three showers and three
  // pairs in each association.
  void analyze(art::Event const& event) override {
    const unsigned n = event.event();
    const std::size_t count = n + 1;
    const auto showerLIDs = ShowerLIDs(n);
    const auto lids = LIDs(n);
    const auto eventLIDs = EventLIDs(n);
    CheckList<slid::ShowerLID>(event, n, "shower record", showerLIDs, ShowerLIDDifference);
    CheckList<slid::LID>(event, n, "slice record", lids, LIDDifference);
    CheckList<slid::EventLID>(event, n, "event record", eventLIDs, EventLIDDifference);
    CheckWrittenNumbers(event, n);

    // Both types must be checked, because getValidHandle throws when a product is absent, and a
    // skipped type may not be in the file.
    if (fChecked.Checks<std::vector<rb::Cluster>>() && fChecked.Checks<std::vector<rb::Shower>>()) {
      const auto slices = event.getValidHandle<std::vector<rb::Cluster>>(fSource);
      const auto showers = event.getValidHandle<std::vector<rb::Shower>>(fSource);
      if (slices->size() != count || showers->size() != count)
        Fail(n, "slice or shower count");
    }

    // An item reached through an association must be item k: slice k has ID k and shower k has ID
    // 100 + k.
    const auto slice = [](std::size_t k, const rb::Cluster& c) {
      return c.ID() == static_cast<int>(k) ? std::string{} : "slice identifier";
    };
    const auto shower = [](std::size_t k, const rb::Shower& s) {
      return s.ID() == 100 + static_cast<int>(k) ? std::string{} : "shower identifier";
    };
    // These lambdas capture the expected lists by reference; they are used only inside this call.
    const auto showerLID = [&](std::size_t k, const slid::ShowerLID& r) {
      return ShowerLIDDifference(showerLIDs[k], r);
    };
    const auto lid = [&](std::size_t k, const slid::LID& r) { return LIDDifference(lids[k], r); };
    const auto eventLID = [&](std::size_t k, const slid::EventLID& r) {
      return EventLIDDifference(eventLIDs[k], r);
    };
    CheckBoth<rb::Cluster, slid::ShowerLID>(event, n, "slice-shower record", count, slice,
                                            showerLID);
    CheckBoth<rb::Cluster, slid::LID>(event, n, "slice-slice record", count, slice, lid);
    CheckBoth<rb::Cluster, slid::EventLID>(event, n, "slice-event record", count, slice, eventLID);
    CheckBoth<rb::Shower, slid::ShowerLID>(event, n, "shower-shower record", count, shower,
                                           showerLID);
    CheckBoth<slid::LID, slid::ShowerLID>(event, n, "slice record-shower record", count, lid,
                                          showerLID);
    // The counter is only reached when every check has passed, because any difference throws
    // before this line.
    ++fEvents;
  }

  // The job test searches the output for this exact text.
  void endJob() override { std::printf("LikelihoodIDChecker checked %u events\n", fEvents); }

private:
  // Throws, so the job stops at the first difference, with the event number in the message.
  [[noreturn]] static void Fail(unsigned event, const std::string& what) {
    throw art::Exception(art::errors::LogicError)
        << "LikelihoodIDChecker, event " << event << ": " << what << "\n";
  }

  // Does nothing when the type is not checked. Otherwise it compares the size first, so the index
  // loop cannot read past the end of what was read. A difference function returns an empty string
  // on a match.
  template <class T, class Difference>
  void CheckList(art::Event const& event, unsigned n, const std::string& what,
                 const std::vector<T>& expected, Difference difference) const {
    if (!fChecked.Checks<std::vector<T>>())
      return;
    const auto read = event.getValidHandle<std::vector<T>>(fSource);
    if (read->size() != expected.size())
      Fail(n, what + " count");
    for (std::size_t k = 0; k < expected.size(); ++k) {
      if (const std::string differs = difference(expected[k], (*read)[k]); !differs.empty())
        Fail(n, what + " " + std::to_string(k) + ": " + differs);
    }
  }

  /// Both directions of the association of A with B: the pairs link item k with item k, the
  /// "back" direction in reverse order, and both items read through their Ptrs (when they are
  /// followed) are the ones written.
  template <class A, class B, class CheckA, class CheckB>
  void CheckBoth(art::Event const& event, unsigned n, const std::string& what, std::size_t count,
                 CheckA checkA, CheckB checkB) const {
    // The forward association is read under the plain label, and the reverse one under the
    // instance "back". In the reverse one, pair i links item count-1-i: with count 3, pair 0 links
    // items 2 and 2. The checks are swapped there because its first side holds B.
    if (fChecked.Checks<art::Assns<A, B>>()) {
      const auto forward = event.getValidHandle<art::Assns<A, B>>(fSource);
      CheckPairs(
          n, what, count, *forward, [](std::size_t i) { return i; }, checkA, checkB);
    }
    if (fChecked.Checks<art::Assns<B, A>>()) {
      const auto backward = event.getValidHandle<art::Assns<B, A>>(art::InputTag{fSource, "back"});
      CheckPairs(
          n, "back " + what, count, *backward, [count](std::size_t i) { return count - 1 - i; },
          checkB, checkA);
    }
  }

  /// Pair i of `pairs` links item `keyOf(i)` of both sides.
  template <class Pairs, class Key, class CheckFirst, class CheckSecond>
  void CheckPairs(unsigned n, const std::string& what, std::size_t count, const Pairs& pairs,
                  Key keyOf, CheckFirst checkFirst, CheckSecond checkSecond) const {
    // The count is checked first, so pairs[i] stays in range.
    if (pairs.size() != count)
      Fail(n, what + " association count");
    for (std::size_t i = 0; i < count; ++i) {
      const auto& [first, second] = pairs[i];
      const std::size_t k = keyOf(i);
      if (first.key() != k || second.key() != k)
        Fail(n, what + " association keys, pair " + std::to_string(i));
      // Keys are always checked, but items are dereferenced only when Ptrs are followed.
      if (!fChecked.FollowsPtrs())
        continue;
      // Checks both items of the pair; the first nonempty difference throws.
      for (const std::string& differs : {checkFirst(k, *first), checkSecond(k, *second)}) {
        if (!differs.empty())
          Fail(n, what + " association, item reached through pair " + std::to_string(i) + ": " +
                      differs);
      }
    }
  }

  /// Some members of shower record 0, and the log-likelihood map of event 1, as written down
  /// by hand.
  void CheckWrittenNumbers(art::Event const& event, unsigned n) const {
    // Only record 0 is checked here, and its values depend on n. For event 2, fPIDWithE must be
    // 0.5 - 2 = -1.5, fHadE 22.5 and fPi0Id 102. The maps do not change with n.
    if (fChecked.Checks<std::vector<slid::ShowerLID>>()) {
      const auto& first = event.getValidHandle<std::vector<slid::ShowerLID>>(fSource)->front();
      const std::map<int, float> longLL{{0, 0.0f}, {2, 2.0f}, {4, 4.0f},
                                        {6, 6.0f}, {8, 8.0f}, {10, 10.0f}};
      const std::map<int, float> transLL{{-7, -1.0e-30f}, {0, 0.5f}};
      if (first.fPIDWithE != 0.5f - static_cast<float>(n) ||
          first.fHadE != 24.5f - static_cast<float>(n) || first.fNMIP != 3 ||
          first.fPi0Id != 100 + static_cast<int>(n) || !first.fIsMuon ||
          first.fPartLongLL != longLL || first.fPartTransLL != transLL) {
        Fail(n, "shower record 0 differs from the written numbers");
      }
    }
    // The map is compared with LogLikelihoods(n). For event 1 it is also compared with numbers
    // written here, so a mistake in the shared expected values would be caught too.
    if (!fChecked.Checks<std::map<int, float>>())
      return;
    const auto& map = *event.getValidHandle<std::map<int, float>>(fSource);
    if (map != LogLikelihoods(n))
      Fail(n, "log-likelihood map");
    const std::map<int, float> firstEvent{{-211, 0.0625f}, {1, -1.5f}, {11, -3.0f}};
    if (n == 1 && map != firstEvent)
      Fail(n, "log-likelihood map");
  }

  std::string fSource;
  art::testing::CheckedProducts fChecked;
  unsigned fEvents = 0;
};

} // namespace lidjob

DEFINE_ART_MODULE(lidjob::LikelihoodIDChecker)
