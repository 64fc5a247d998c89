// The cheater's produce() on hand-made events: hits, truth clusters and their hit association
// put by a producer labelled "cluster", particles given to a back-tracker added by hand.
#include "MCCheater/ShowerCheater.h"

#include "BackTracker/BackTracker.h"
#include "RecoBase/CellHit.h"
#include "RecoBase/Cluster.h"
#include "RecoBase/Prong.h"
#include "Simulation/Particle.h"
#include "SimulationBase/MCParticle.h"
#include "TLorentzVector.h"
#include "art/Framework/Principal/Event.h"
#include "art/Framework/Principal/EventPrincipal.h"
#include "art/Framework/Principal/Handle.h"
#include "art/Framework/Principal/ProductRegistry.h"
#include "art/Framework/Principal/RunPrincipal.h"
#include "art/Framework/Principal/SubRunPrincipal.h"
#include "art/Framework/Services/Registry/ServiceRegistry.h"
#include "canvas/Persistency/Common/Assns.h"
#include "canvas/Persistency/Common/PtrMaker.h"
#include "canvas/Utilities/Exception.h"
#include "fhiclcpp/ParameterSet.h"
#include "fhiclcpp/exception.h"
#include "fhiclcpp/parse.h"
#include "messagefacility/MessageLogger/Capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using cheat::ShowerCheater;

/// A truth cluster: its identifier and the indices of its hits in the event's hit collection.
struct ClusterSpec {
  int id;
  std::vector<std::size_t> hits;
};

/// A particle of `pdg` with one trajectory point at `start` with momentum `p` (GeV) and the
/// energy that goes with the particle's mass.
sim::Particle MakeParticle(int trackId, int pdg, TVector3 const& start = {0, 0, 0},
                           TVector3 const& p = {0, 0, 1}) {
  simb::MCParticle particle(trackId, pdg, "primary");
  double const energy = std::sqrt(p.Mag2() + particle.Mass() * particle.Mass());
  particle.AddTrajectoryPoint(TLorentzVector(start, 0), TLorentzVector(p, energy));
  return sim::Particle(particle, 0);
}

class ShowerCheaterTest : public ::testing::Test {
protected:
  void SetUp() override {
    fRun = std::make_unique<art::RunPrincipal>(art::RunID{1}, art::Timestamp{}, fRegistry);
    fSubRun =
        std::make_unique<art::SubRunPrincipal>(art::SubRunID{1, 0}, art::Timestamp{}, fRegistry);
    fSubRun->setRunPrincipal(fRun.get());
    Declare<std::vector<rb::CellHit>>(fClusterMaker);
    Declare<std::vector<rb::Cluster>>(fClusterMaker);
    Declare<art::Assns<rb::Cluster, rb::CellHit>>(fClusterMaker);
    fBackTracker = std::make_shared<cheat::BackTracker>("toysim");
    art::ServiceRegistry::instance().add(fBackTracker);
  }
  void TearDown() override { art::ServiceRegistry::instance().reset(); }

  template <class T>
  void Declare(art::ModuleDescription& module, std::string const& instance = "") {
    module.addProducedProduct(&fRegistry.add(art::BranchDescription{
        art::InEvent, art::typeName<T>(), module.moduleLabel(), instance, "TEST", typeid(T)}));
  }

  /// The cheater built from `config`, labelled "cheater", with its declared products
  /// registered (all of them, or all but the prong collection).
  std::unique_ptr<ShowerCheater> MakeCheater(std::string const& config = "",
                                             bool registerProngs = true) {
    auto cheater = std::make_unique<ShowerCheater>(fhicl::parse_document_string(config));
    auto& description = cheater->mutableModuleDescription();
    description =
        art::ModuleDescription{"cheater", "ShowerCheater", art::ModuleKind::Producer, "TEST"};
    for (art::ProductDeclaration const& declared : cheater->productDeclarations()) {
      if (!registerProngs && declared.typeName == art::typeName<std::vector<rb::Prong>>())
        continue;
      description.addProducedProduct(
          &fRegistry.add(art::BranchDescription{declared.branchType, declared.typeName, "cheater",
                                                declared.instance, "TEST", declared.runtimeType}));
    }
    return cheater;
  }

  /// A new event holding `nHits` hits (plane i, cell i, alternating views), the clusters and
  /// their hit association (unless `withAssns` is false); `particles` go to the back-tracker.
  std::unique_ptr<art::EventPrincipal> MakeEvent(std::size_t nHits,
                                                 std::vector<ClusterSpec> const& clusters,
                                                 std::vector<sim::Particle> const& particles,
                                                 bool withClusters = true, bool withAssns = true) {
    auto principal = std::make_unique<art::EventPrincipal>(art::EventID{1, 0, 1}, art::Timestamp{},
                                                           false, fRegistry);
    principal->setSubRunPrincipal(fSubRun.get());
    art::Event event{*principal, fClusterMaker};
    auto hits = std::make_unique<std::vector<rb::CellHit>>();
    for (std::size_t i = 0; i < nHits; ++i)
      hits->emplace_back(static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i),
                         i % 2 == 0 ? geo::kX : geo::kY, 10.0f, 100, 0.0f);
    event.put(std::move(hits));
    art::PtrMaker<rb::CellHit> const hitPtr(event);
    art::PtrMaker<rb::Cluster> const clusterPtr(event);
    auto collection = std::make_unique<std::vector<rb::Cluster>>();
    auto links = std::make_unique<art::Assns<rb::Cluster, rb::CellHit>>();
    for (ClusterSpec const& spec : clusters) {
      rb::Cluster cluster(geo::kXorY, spec.id);
      for (std::size_t i : spec.hits) {
        cluster.Add(hitPtr(i));
        links->addSingle(clusterPtr(collection->size()), hitPtr(i));
      }
      collection->push_back(cluster);
    }
    if (withClusters)
      event.put(std::move(collection));
    if (withAssns)
      event.put(std::move(links));
    fBackTracker->Rebuild(nullptr, art::ProductID{}, particles, {});
    return principal;
  }

  /// Runs the cheater on the event and reads back what it put.
  void Produce(ShowerCheater& cheater, art::EventPrincipal& principal) {
    art::Event event{principal, cheater.moduleDescription()};
    cheater.produce(event);
    art::Event reader{principal, fReader};
    ASSERT_TRUE(reader.getByLabel("cheater", "", fProngs));
    ASSERT_TRUE(reader.getByLabel("cheater", "", fAssns));
    fProngID = fProngs.id();
  }

  /// The (plane) numbers of the hits of prong `n` in the association, in association order;
  /// checks that every entry's prong Ptr points into the cheater's prong collection.
  std::vector<int> AssociatedPlanes(std::size_t n) const {
    std::vector<int> planes;
    for (std::size_t i = 0; i < fAssns->size(); ++i) {
      auto const& [prong, hit] = (*fAssns)[i];
      EXPECT_EQ(prong.id(), fProngID);
      if (prong.key() == n)
        planes.push_back(hit->Plane());
    }
    return planes;
  }
  /// The planes of the cells of prong `n`, in cell order.
  std::vector<int> CellPlanes(std::size_t n) const {
    std::vector<int> planes;
    rb::Prong const& prong = fProngs->at(n);
    for (unsigned int i = 0; i < prong.NCell(); ++i)
      planes.push_back(prong.Cell(i)->Plane());
    return planes;
  }
  std::vector<int> ProngIDs() const {
    std::vector<int> ids;
    for (rb::Prong const& prong : *fProngs)
      ids.push_back(prong.ID());
    return ids;
  }

  art::ProductRegistry fRegistry{"TEST"};
  std::unique_ptr<art::RunPrincipal> fRun;
  std::unique_ptr<art::SubRunPrincipal> fSubRun;
  art::ModuleDescription fClusterMaker{"cluster", "TruthClusters", art::ModuleKind::Producer,
                                       "TEST"};
  art::ModuleDescription fReader{"reader", "Reader", art::ModuleKind::Analyzer, "TEST"};
  std::shared_ptr<cheat::BackTracker> fBackTracker;
  art::Handle<std::vector<rb::Prong>> fProngs;
  art::Handle<art::Assns<rb::Prong, rb::CellHit>> fAssns;
  art::ProductID fProngID;
};

TEST_F(ShowerCheaterTest, AnEmptyClusterCollectionGivesEmptyProducts) {
  auto cheater = MakeCheater();
  auto event = MakeEvent(3, {}, {MakeParticle(1, 11)});
  Produce(*cheater, *event);
  EXPECT_TRUE(fProngs->empty());
  EXPECT_EQ(fAssns->size(), 0u);
}

TEST_F(ShowerCheaterTest, ClustersAreGroupedByThousandsAndProngsComeInTrackIdOrder) {
  // Cluster identifiers out of order: 5999, 5000 and 5001 are track 5, 4999 is track 4, -1 is
  // track -1 (floor(-0.001) = -1), 7000 is track 7.
  auto cheater = MakeCheater();
  auto event = MakeEvent(
      8, {{5999, {0}}, {-1, {1}}, {5000, {2, 3}}, {4999, {4}}, {7000, {5}}, {5001, {6, 7}}},
      {MakeParticle(5, 11), MakeParticle(4, -11), MakeParticle(-1, 22), MakeParticle(7, 111)});
  Produce(*cheater, *event);
  EXPECT_EQ(ProngIDs(), (std::vector<int>{-1, 4, 5, 7}));
  // Track 5: the hits of its clusters in collection order (5999, 5000, 5001), i.e. 0, 2, 3, 6, 7;
  // a prong keeps its X hits (even planes) before its Y hits (odd planes).
  EXPECT_EQ(CellPlanes(0), (std::vector<int>{1}));
  EXPECT_EQ(CellPlanes(1), (std::vector<int>{4}));
  EXPECT_EQ(CellPlanes(2), (std::vector<int>{0, 2, 6, 3, 7}));
  EXPECT_EQ(CellPlanes(3), (std::vector<int>{5}));
  // The n-th prong's entries point at index n of the cheater's own collection.
  EXPECT_EQ(AssociatedPlanes(0), (std::vector<int>{1}));
  EXPECT_EQ(AssociatedPlanes(1), (std::vector<int>{4}));
  EXPECT_EQ(AssociatedPlanes(2), (std::vector<int>{0, 2, 3, 6, 7}));
  EXPECT_EQ(AssociatedPlanes(3), (std::vector<int>{5}));
  EXPECT_EQ(fAssns->size(), 8u);
}

/// A particle code and whether it makes a shower.
struct CodeCase {
  int pdg;
  bool shower;
};

class ShowerCheaterCodeTest : public ShowerCheaterTest,
                              public ::testing::WithParamInterface<CodeCase> {};

TEST_P(ShowerCheaterCodeTest, OnlyElectronsPhotonsAndNeutralPionsMakeProngs) {
  auto cheater = MakeCheater();
  auto event = MakeEvent(2, {{3000, {0, 1}}}, {MakeParticle(3, GetParam().pdg)});
  Produce(*cheater, *event);
  EXPECT_EQ(fProngs->size(), GetParam().shower ? 1u : 0u);
  EXPECT_EQ(fAssns->size(), GetParam().shower ? 2u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Codes, ShowerCheaterCodeTest,
                         ::testing::Values(CodeCase{11, true}, CodeCase{-11, true},
                                           CodeCase{22, true}, CodeCase{111, true},
                                           CodeCase{-111, true}, CodeCase{13, false},
                                           CodeCase{-13, false}, CodeCase{2212, false},
                                           CodeCase{211, false}, CodeCase{2112, false},
                                           CodeCase{12, false}));

TEST_F(ShowerCheaterTest, AHitOfTwoClustersOfOneParticleIsListedTwice) {
  auto cheater = MakeCheater();
  auto event = MakeEvent(3, {{2000, {0, 1}}, {2001, {1, 2}}}, {MakeParticle(2, 22)});
  Produce(*cheater, *event);
  ASSERT_EQ(fProngs->size(), 1u);
  // Cells 0, 1, 1, 2: X hits (0, 2) before Y hits (1, 1) in the prong.
  EXPECT_EQ(CellPlanes(0), (std::vector<int>{0, 2, 1, 1}));
  EXPECT_EQ(AssociatedPlanes(0), (std::vector<int>{0, 1, 1, 2}));
}

TEST_F(ShowerCheaterTest, StartIsTheFirstTrajectoryPointAndDirectionTheInitialMomentum) {
  auto cheater = MakeCheater();
  // Momentum (0.3, 0, -0.4) GeV: magnitude 0.5, unit vector (0.6, 0, -0.8).
  auto event = MakeEvent(1, {{9000, {0}}}, {MakeParticle(9, 11, {1, -2, 300}, {0.3, 0, -0.4})});
  Produce(*cheater, *event);
  ASSERT_EQ(fProngs->size(), 1u);
  rb::Prong const& prong = fProngs->front();
  EXPECT_DOUBLE_EQ(prong.Start().X(), 1);
  EXPECT_DOUBLE_EQ(prong.Start().Y(), -2);
  EXPECT_DOUBLE_EQ(prong.Start().Z(), 300);
  EXPECT_NEAR(prong.Dir().X(), 0.6, 1e-9);
  EXPECT_NEAR(prong.Dir().Y(), 0.0, 1e-9);
  EXPECT_NEAR(prong.Dir().Z(), -0.8, 1e-9);
  EXPECT_EQ(prong.ID(), 9);
}

/// A shower particle whose first trajectory point gives no momentum magnitude sqrt(E^2 - m^2),
/// or one without momentum components.
struct FirstPointCase {
  char const* name;
  int pdg;
  TVector3 momentum;  ///< 3-momentum of the first point (GeV)
  double energy;      ///< energy of the first point (GeV)
  bool prong;         ///< whether a prong is made
  TVector3 direction; ///< its direction, worked out by hand
};

/// Names the case in test messages.
void PrintTo(FirstPointCase const& c, std::ostream* out) {
  *out << c.name;
}

class ShowerCheaterFirstPointTest : public ShowerCheaterTest,
                                    public ::testing::WithParamInterface<FirstPointCase> {};

TEST_P(ShowerCheaterFirstPointTest, TheDirectionIsTheMomentumComponentsOverTheirLength) {
  FirstPointCase const& c = GetParam();
  simb::MCParticle particle(4, c.pdg, "primary");
  particle.AddTrajectoryPoint(TLorentzVector(5, 6, 7, 0), TLorentzVector(c.momentum, c.energy));
  auto cheater = MakeCheater();
  auto event = MakeEvent(2, {{4000, {0, 1}}}, {sim::Particle(particle, 0)});
  mf::ScopedCapture capture;
  Produce(*cheater, *event);
  auto const warnings = capture.inCategory("ShowerCheater");
  if (!c.prong) {
    // No direction at all: no prong, nothing associated, and a warning naming track and event.
    EXPECT_TRUE(fProngs->empty()) << c.name;
    EXPECT_EQ(fAssns->size(), 0u) << c.name;
    ASSERT_EQ(warnings.size(), 1u) << c.name;
    EXPECT_EQ(warnings[0].severity, mf::Severity::Warning);
    EXPECT_NE(warnings[0].text.find("track id 4"), std::string::npos) << warnings[0].text;
    EXPECT_NE(warnings[0].text.find("run: 1 subRun: 0 event: 1"), std::string::npos)
        << warnings[0].text;
    return;
  }
  ASSERT_EQ(fProngs->size(), 1u) << c.name;
  EXPECT_TRUE(warnings.empty()) << c.name;
  TVector3 const dir = fProngs->front().Dir();
  EXPECT_NEAR(dir.X(), c.direction.X(), 1e-12) << c.name;
  EXPECT_NEAR(dir.Y(), c.direction.Y(), 1e-12) << c.name;
  EXPECT_NEAR(dir.Z(), c.direction.Z(), 1e-12) << c.name;
  EXPECT_DOUBLE_EQ(fProngs->front().Start().Z(), 7) << c.name;
  EXPECT_EQ(fAssns->size(), 2u) << c.name;
}

// The electron's mass is 0.000510999 GeV. Momentum (0, 0.3, -0.4) has length 0.5: direction
// (0, 0.6, -0.8); (0.3, 0, 0) gives (1, 0, 0).
INSTANTIATE_TEST_SUITE_P(
    Cases, ShowerCheaterFirstPointTest,
    ::testing::Values(
        // Energy 0 and no components: no direction exists.
        FirstPointCase{"photon_at_rest", 22, TVector3(0, 0, 0), 0.0, false, TVector3()},
        // Energy above the mass but no components.
        FirstPointCase{"electron_without_components", 11, TVector3(0, 0, 0), 0.2, false,
                       TVector3()},
        // Energy below the mass: the components still point the way.
        FirstPointCase{"electron_below_its_mass", 11, TVector3(0.3, 0, 0), 0.0001, true,
                       TVector3(1, 0, 0)},
        // Energy equal to the mass.
        FirstPointCase{"electron_at_its_mass", -11, TVector3(0, 0.3, -0.4), 0.000510999, true,
                       TVector3(0, 0.6, -0.8)}),
    [](::testing::TestParamInfo<FirstPointCase> const& test) { return test.param.name; });

TEST_F(ShowerCheaterTest, GroupsWithoutAKnownParticleOrTrajectoryAreSkippedWithAWarning) {
  auto cheater = MakeCheater();
  simb::MCParticle pointless(6, 11, "primary");
  // Track 2 is unknown to the back-tracker; track 6 has no trajectory point; track 8 is fine.
  auto event = MakeEvent(3, {{2000, {0}}, {6000, {1}}, {8000, {2}}},
                         {sim::Particle(pointless, 0), MakeParticle(8, 11)});
  mf::ScopedCapture capture;
  Produce(*cheater, *event);
  EXPECT_EQ(ProngIDs(), (std::vector<int>{8}));
  EXPECT_EQ(AssociatedPlanes(0), (std::vector<int>{2}));
  auto const warnings = capture.inCategory("ShowerCheater");
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].text.find("track id 2"), std::string::npos) << warnings[0].text;
  EXPECT_NE(warnings[1].text.find("track id 6"), std::string::npos) << warnings[1].text;
}

TEST_F(ShowerCheaterTest, AMissingClusterCollectionIsProductNotFound) {
  auto cheater = MakeCheater();
  auto event = MakeEvent(1, {}, {}, /*withClusters=*/false);
  art::Event view{*event, cheater->moduleDescription()};
  try {
    cheater->produce(view);
    FAIL() << "no exception";
  } catch (art::Exception const& e) {
    EXPECT_EQ(e.categoryCode(), art::errors::ProductNotFound) << e.what();
  }
}

TEST_F(ShowerCheaterTest, AMissingAssociationFailsOnlyWhenAShowerParticleNeedsIt) {
  {
    auto cheater = MakeCheater();
    auto event = MakeEvent(1, {{1000, {0}}}, {MakeParticle(1, 13)}, true, /*withAssns=*/false);
    Produce(*cheater, *event);
    EXPECT_TRUE(fProngs->empty());
  }
  auto cheater = MakeCheater();
  auto event = MakeEvent(1, {{1000, {0}}}, {MakeParticle(1, 11)}, true, /*withAssns=*/false);
  art::Event view{*event, cheater->moduleDescription()};
  try {
    cheater->produce(view);
    FAIL() << "no exception";
  } catch (art::Exception const& e) {
    EXPECT_EQ(e.categoryCode(), art::errors::LogicError) << e.what();
  }
}

TEST_F(ShowerCheaterTest, AFailedAssociationIsWarnedAboutPerClusterAndTheEventGoesOn) {
  // The prong collection is not registered, so its Ptrs cannot be formed: every cluster of a
  // shower particle gives one warning; the put at the end then fails.
  auto cheater = MakeCheater("", /*registerProngs=*/false);
  auto event = MakeEvent(3, {{1000, {0}}, {1001, {1}}, {2000, {2}}},
                         {MakeParticle(1, 11), MakeParticle(2, 22)});
  mf::ScopedCapture capture;
  art::Event view{*event, cheater->moduleDescription()};
  EXPECT_THROW(cheater->produce(view), art::Exception);
  auto const warnings = capture.inCategory("AssociationUtil");
  ASSERT_EQ(warnings.size(), 3u);
  std::string const prefix = "unable to create requested art:Assns, exception thrown: ";
  for (auto const& warning : warnings) {
    EXPECT_EQ(warning.severity, mf::Severity::Warning);
    EXPECT_EQ(warning.text.substr(0, prefix.size()), prefix) << warning.text;
  }
}

TEST_F(ShowerCheaterTest, TheLabelKeyChoosesTheClusters) {
  // With another label the clusters of "cluster" are not found.
  auto cheater = MakeCheater("CheatedClusterLabel: other G4ModuleLabel: g4");
  auto event = MakeEvent(1, {{1000, {0}}}, {MakeParticle(1, 11)});
  art::Event view{*event, cheater->moduleDescription()};
  EXPECT_THROW(cheater->produce(view), art::Exception);
}

TEST_F(ShowerCheaterTest, AKeyOfTheWrongTypeIsRefusedAtConstruction) {
  EXPECT_THROW(ShowerCheater(fhicl::parse_document_string("CheatedClusterLabel: [1, 2]")),
               fhicl::exception);
  EXPECT_THROW(ShowerCheater(fhicl::parse_document_string("G4ModuleLabel: { a: 1 }")),
               fhicl::exception);
}

} // namespace
