/*
 * Checks util::CreateAssn against a hand-built one-event job rather than a running framework.
 * OneEvent registers a std::vector<int> for module "maker" and a std::vector<double> for module
 * "partner", then builds the run, subrun and event principals on that registry. Each test makes an
 * art::Event from those principals as seen by one module, calls CreateAssn and inspects the
 * entries added to the Assns. Where CreateAssn refuses, it also checks the warning captured under
 * "AssociationUtil".
 */
#include "Utilities/AssociationUtil.h"

#include "art/Framework/Principal/EventPrincipal.h"
#include "art/Framework/Principal/ProductRegistry.h"
#include "art/Framework/Principal/RunPrincipal.h"
#include "art/Framework/Principal/SubRunPrincipal.h"
#include "messagefacility/MessageLogger/Capture.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

/// One event of a job in which module "maker" declared std::vector<int> (empty instance) and
/// module "partner" put std::vector<double>.
struct OneEvent {
  art::ProductRegistry registry{"TEST"};
  art::ModuleDescription maker{"maker", "Maker", art::ModuleKind::Producer, "TEST"};
  art::ModuleDescription partner{"partner", "Partner", art::ModuleKind::Producer, "TEST"};
  std::unique_ptr<art::RunPrincipal> run;
  std::unique_ptr<art::SubRunPrincipal> subRun;
  std::unique_ptr<art::EventPrincipal> event;

  // Both products are declared before any principal is built from the registry.
  OneEvent() {
    Declare<std::vector<int>>(maker);
    Declare<std::vector<double>>(partner);
    run = std::make_unique<art::RunPrincipal>(art::RunID{1}, art::Timestamp{}, registry);
    subRun =
        std::make_unique<art::SubRunPrincipal>(art::SubRunID{1, 0}, art::Timestamp{}, registry);
    subRun->setRunPrincipal(run.get());
    event = std::make_unique<art::EventPrincipal>(art::EventID{1, 0, 1}, art::Timestamp{}, false,
                                                  registry);
    event->setSubRunPrincipal(subRun.get());
  }

  // Declares T under the module's label with an empty instance and process "TEST", and records it
  // as a product of that module. This is what lets that module's Event answer getProductID<T>().
  template <class T> void Declare(art::ModuleDescription& module) {
    const auto& description = registry.add(art::BranchDescription{
        art::InEvent, art::typeName<T>(), module.moduleLabel(), "", "TEST", typeid(T)});
    module.addProducedProduct(&description);
  }
};

// CreateAssn never uses its producer argument, so an empty type is enough.
struct NoModule {};

} // namespace

TEST(CreateAssn, AssociatesTheLastOrTheGivenElementWithEveryPartner) {
  OneEvent job;
  art::ProductID partnerID;
  {
    // The partner collection is put through an Event seen as "partner"; only the ProductID it
    // returns is kept.
    art::Event putter{*job.event, job.partner};
    partnerID = putter.put(std::make_unique<std::vector<double>>(std::vector{1., 2., 3.}));
  }
  art::Event evt{*job.event, job.maker};
  const std::vector<int> own{10, 20, 30};
  art::PtrVector<double> partners;
  for (std::size_t k = 0; k < 3; ++k)
    partners.push_back(art::Ptr<double>(partnerID, k, nullptr));

  art::Assns<int, double> assns;
  // own holds 3 elements and no index is given, so the default (max size_t) becomes 3 - 1 = 2. The
  // second call passes index 0 and adds one entry per partner: 1 + 3 = 4 entries.
  EXPECT_TRUE(util::CreateAssn(NoModule{}, evt, own, partners[1], assns));
  EXPECT_TRUE(util::CreateAssn(NoModule{}, evt, own, partners, assns, "", 0));
  ASSERT_EQ(assns.size(), 4u);
  const art::ProductID ownID = evt.getProductID<std::vector<int>>();
  // The single partner goes with the last element (key 2).
  EXPECT_EQ(assns[0].first, art::Ptr<int>(ownID, 2, nullptr));
  EXPECT_EQ(assns[0].second.key(), 1u);
  // The list of partners goes with element 0, one entry each, in order.
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(assns[1 + k].first, art::Ptr<int>(ownID, 0, nullptr));
    EXPECT_EQ(assns[1 + k].second.key(), k);
  }
  // Once the collection is put, the Ptr resolves to the element.
  evt.put(std::make_unique<std::vector<int>>(own));
  // The own Ptr was built with evt.productGetter, so after the put it dereferences to own[2].
  EXPECT_EQ(*assns[0].first, 30);
}

TEST(CreateAssn, RefusalIsLoggedAndTheCallerGoesOn) {
  OneEvent job;
  art::Event evt{*job.event, job.maker};
  const std::vector<int> own{10};
  art::Assns<int, double> assns;
  mf::ScopedCapture capture;
  // No product of this instance was declared: the framework refuses its ProductID.
  EXPECT_FALSE(util::CreateAssn(
      NoModule{}, evt, own, art::Ptr<double>(art::ProductID(5), 0, nullptr), assns, "undeclared"));
  // OwnOutputPtr throws before addSingle runs, so nothing is added to the Assns.
  EXPECT_EQ(assns.size(), 0u);
  const auto warnings = capture.inCategory("AssociationUtil");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].severity, mf::Severity::Warning);
  const std::string prefix = "unable to create requested art:Assns, exception thrown: ";
  EXPECT_EQ(warnings[0].text.substr(0, prefix.size()), prefix);
  EXPECT_GT(warnings[0].text.size(), prefix.size());
}

TEST(CreateAssn, AnElementThatIsNotInTheCollectionIsRefused) {
  // No element to point at: an empty collection (the default index is the last element) or an
  // index at or past the end. Every form refuses, adds nothing and warns.
  struct Case {
    const char* name;
    std::vector<int> own;
    std::size_t index;
  };
  // With {10, 20} and index 2, the index equals the size and is refused. On an empty collection
  // the default index wraps size() - 1 to max, and products.empty() refuses it.
  const Case cases[] = {
      {"empty collection, last element", {}, std::numeric_limits<std::size_t>::max()},
      {"empty collection, element 0", {}, 0},
      {"index at the end", {10, 20}, 2},
      {"index past the end", {10}, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OneEvent job;
    art::Event evt{*job.event, job.maker};
    const art::Ptr<double> partner(art::ProductID(5), 0, nullptr);
    art::PtrVector<double> partnerVector;
    partnerVector.push_back(partner);
    const std::vector<art::Ptr<double>> partnerList{partner, partner};
    art::Assns<int, double> assns;
    mf::ScopedCapture capture;
    // One call per overload, so three warnings are expected in all.
    EXPECT_FALSE(util::CreateAssn(NoModule{}, evt, c.own, partner, assns, "", c.index));
    EXPECT_FALSE(util::CreateAssn(NoModule{}, evt, c.own, partnerVector, assns, "", c.index));
    EXPECT_FALSE(util::CreateAssn(NoModule{}, evt, c.own, partnerList, assns, "", c.index));
    EXPECT_EQ(assns.size(), 0u);
    const auto warnings = capture.inCategory("AssociationUtil");
    ASSERT_EQ(warnings.size(), 3u);
    const std::string prefix = "unable to create requested art:Assns, exception thrown: ";
    for (const auto& warning : warnings) {
      EXPECT_EQ(warning.severity, mf::Severity::Warning);
      EXPECT_EQ(warning.text.substr(0, prefix.size()), prefix);
      // The LogicError text from OwnOutputPtr, which includes the collection size, must reach the
      // logged warning.
      EXPECT_NE(warning.text.find("collection of size " + std::to_string(c.own.size())),
                std::string::npos)
          << warning.text;
    }
  }
}
