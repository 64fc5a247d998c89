#include "BackTracker/BackTracker.h"
#include "canvas/Persistency/Common/PtrVector.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A hand-built event. Deposits (GeV, exact in binary):
//   hit A plane 0 cell 5 (X): track 1 0.25, track 2 0.75
//   hit B plane 2 cell 5 (X): track 1 0.5
//   hit C plane 1 cell 7 (Y): track 3 0.125
//   hit D plane 4 cell 9 (X): track 10 1.0
//   hit E plane 6 cell 1 (X): nothing (noise)
//   plane 8 cell 2: track 1 0.25 but no hit
// Tracks 1 (muon), 2 (proton), 3 (Michel electron of 1) belong to the neutrino interaction 0;
// track 10 (cosmic muon) to interaction 1, which has no neutrino record.
class BackTrackerTest : public ::testing::Test {
protected:
  void SetUp() override {
    simb::MCTruth neutrino;
    neutrino.SetOrigin(simb::kBeamNeutrino);
    neutrino.SetNeutrino(simb::MCNeutrino(simb::MCParticle(0, 14, "primary"),
                                          simb::MCParticle(1, 13, "primary"), simb::kCC, simb::kQE,
                                          1001, 1000060120));
    simb::MCTruth cosmic;
    cosmic.SetOrigin(simb::kCosmicRay);
    truths_ = {neutrino, cosmic};
    std::vector<sim::Particle> const particles{
        sim::Particle(simb::MCParticle(1, 13, "primary"), 0),
        sim::Particle(simb::MCParticle(2, 2212, "primary"), 0),
        sim::Particle(simb::MCParticle(3, 11, "Decay", 1), 0),
        sim::Particle(simb::MCParticle(10, -13, "primary"), 1)};
    std::vector<sim::FLSHit> const deposits{
        {0, 5, 1, 13, 0.25f, 6, 10, 0},  {0, 5, 2, 2212, 0.75f, 6, 10, 0},
        {2, 5, 1, 13, 0.5f, 6, 11, 0},   {1, 7, 3, 11, 0.125f, 3, 2000, 0},
        {4, 9, 10, -13, 1.0f, 6, 50, 0}, {8, 2, 1, 13, 0.25f, 0.1f, 12, 0}};
    backTracker_.Rebuild(&truths_, art::ProductID(21), particles, deposits);
    for (auto const& [plane, cell] : {std::pair{0, 5}, {2, 5}, {1, 7}, {4, 9}, {6, 1}})
      hits_.push_back(std::make_unique<rb::CellHit>(plane, cell, plane % 2 == 0 ? geo::kX : geo::kY,
                                                    50.0f, 0, 0.0f));
  }

  art::PtrVector<rb::CellHit> Hits(std::string const& names) const {
    art::PtrVector<rb::CellHit> list;
    for (char name : names) {
      auto const index = static_cast<std::size_t>(name - 'A');
      list.push_back(art::Ptr<rb::CellHit>(art::ProductID(22), hits_[index].get(), index));
    }
    return list;
  }

  std::vector<simb::MCTruth> truths_;
  std::vector<std::unique_ptr<rb::CellHit>> hits_;
  cheat::BackTracker backTracker_;
};

TEST_F(BackTrackerTest, TrackSharesOfHits) {
  auto const one = backTracker_.HitToTrackIDE(Hits("A")[0]);
  ASSERT_EQ(one.size(), 2u);
  EXPECT_EQ(one[0].trackID, 2);
  EXPECT_FLOAT_EQ(one[0].energyFrac, 0.75f);
  EXPECT_FLOAT_EQ(one[0].energy, 0.75f);
  EXPECT_EQ(one[1].trackID, 1);

  // Tracks 1 and 2 tie at 0.75 GeV: the lower id comes first; hit A listed twice counts once.
  auto const many = backTracker_.HitsToTrackIDE(Hits("ABCA"));
  ASSERT_EQ(many.size(), 3u);
  EXPECT_EQ(many[0].trackID, 1);
  EXPECT_EQ(many[1].trackID, 2);
  EXPECT_EQ(many[2].trackID, 3);
  EXPECT_FLOAT_EQ(many[0].energyFrac, 0.75f / 1.625f);
  EXPECT_FLOAT_EQ(many[2].energy, 0.125f);

  auto const particles = backTracker_.HitsToParticle(Hits("ABC"));
  ASSERT_EQ(particles.size(), 3u);
  EXPECT_EQ(particles[2]->PdgCode(), 11);
  EXPECT_TRUE(backTracker_.HitsToTrackIDE(Hits("E")).empty());
}

TEST_F(BackTrackerTest, Purity) {
  std::map<int, double> purities;
  std::map<int, int> hitCounts;
  // Hits A, B, E: two of three hold track 1's energy; 0.75 of their 1.5 GeV is track 1's.
  EXPECT_NEAR(backTracker_.HitCollectionPurity({1}, Hits("ABE")), 2.0 / 3.0, 1e-12);
  EXPECT_NEAR(backTracker_.HitCollectionPurity({1}, Hits("ABE"), nullptr, nullptr, true), 0.5,
              1e-12);
  EXPECT_NEAR(backTracker_.HitCollectionPurity({1, 2}, Hits("ABE"), &purities, &hitCounts, true),
              1.0, 1e-12);
  EXPECT_NEAR(purities[1], 0.5, 1e-12);
  EXPECT_NEAR(purities[2], 0.5, 1e-12);
  EXPECT_EQ(hitCounts[1], 2);
  EXPECT_EQ(hitCounts[2], 1);
  EXPECT_EQ(backTracker_.HitCollectionPurity({1}, Hits("")), 0.0);
}

TEST_F(BackTrackerTest, Efficiency) {
  struct Case {
    std::set<int> ids;
    const char* hits;
    geo::View_t view;
    bool energy;
    double expected;
  };
  Case const cases[] = {
      {{1}, "A", geo::kXorY, false, 0.5},        // A of the visible A and B
      {{1}, "A", geo::kXorY, true, 0.25 / 0.75}, // the deposit without a hit is not visible
      {{3}, "C", geo::kY, false, 1.0},
      {{3}, "C", geo::kX, false, 0.0}, // no X hit holds track 3: denominator 0
      {{1, 3}, "BC", geo::kXorY, true, 0.625 / 0.875},
      {{99}, "ABCDE", geo::kXorY, true, 0.0},
  };
  for (auto const& c : cases)
    EXPECT_NEAR(backTracker_.HitCollectionEfficiency(c.ids, Hits(c.hits), Hits("ABCDE"), c.view,
                                                     nullptr, c.energy),
                c.expected, 1e-12)
        << c.hits << " view " << c.view;

  double visibleEnergy = -1, desiredEnergy = -1;
  int visibleCells = -1, desiredCells = -1;
  std::map<int, double> perTrack;
  double const efficiency = backTracker_.HitCollectionEfficiency(
      {1, 3}, Hits("BC"), Hits("ABCDE"), geo::kXorY, &perTrack, true, &desiredEnergy,
      &visibleEnergy, &desiredCells, &visibleCells);
  EXPECT_NEAR(efficiency, 0.625 / 0.875, 1e-12);
  EXPECT_DOUBLE_EQ(desiredEnergy, 0.625);
  EXPECT_DOUBLE_EQ(visibleEnergy, 0.875);
  EXPECT_EQ(desiredCells, 2);
  EXPECT_EQ(visibleCells, 3);
  EXPECT_NEAR(perTrack[1], 0.5 / 0.75, 1e-12);
  EXPECT_NEAR(perTrack[3], 1.0, 1e-12);
}

TEST_F(BackTrackerTest, SlicesAndInteractions) {
  auto const clean = backTracker_.SliceToMCTruth(Hits("AB"), Hits("ABCDE"));
  ASSERT_EQ(clean.size(), 1u);
  EXPECT_EQ(clean[0].truthColIndex, 0u);
  EXPECT_NEAR(clean[0].efficiency, 1.5 / 1.625, 1e-12);
  EXPECT_NEAR(clean[0].purity, 1.0, 1e-12);
  EXPECT_EQ(clean[0].nSliceHits, 2);
  EXPECT_EQ(clean[0].nTotalHits, 3);

  // Slice A + D: the neutrino has 1.0 of its 1.625 GeV here, the cosmic all of its 1.0 GeV;
  // each has half the slice's energy.
  auto const mixed = backTracker_.SliceToMCTruth(Hits("AD"), Hits("ABCDE"));
  ASSERT_EQ(mixed.size(), 2u);
  EXPECT_EQ(mixed[0].truthColIndex, 1u);
  EXPECT_NEAR(mixed[0].efficiency, 1.0, 1e-12);
  EXPECT_NEAR(mixed[1].efficiency, 1.0 / 1.625, 1e-12);
  auto const byPurity = backTracker_.SliceToMCTruth(Hits("AD"), Hits("ABCDE"), true);
  EXPECT_EQ(byPurity[0].truthColIndex, 0u); // equal purity 0.5: the lower index first
  EXPECT_TRUE(backTracker_.SliceToMCTruth(Hits("E"), Hits("ABCDE")).empty());

  auto const neutrinos = backTracker_.allNeutrinoInteractions();
  ASSERT_EQ(neutrinos.size(), 1u);
  EXPECT_EQ(neutrinos[0].truthColIndex, 0u);
  EXPECT_EQ(neutrinos[0].neutrinoInt.key(), 0u);

  auto const ofNeutrino = backTracker_.MCTruthToParticles(neutrinos[0].neutrinoInt);
  ASSERT_EQ(ofNeutrino.size(), 3u);
  EXPECT_EQ(ofNeutrino[0]->TrackId(), 1);
  EXPECT_EQ(ofNeutrino[2]->TrackId(), 3);
  EXPECT_TRUE(
      backTracker_.MCTruthToParticles(art::Ptr<simb::MCTruth>(art::ProductID(99), &truths_[0], 0))
          .empty());

  EXPECT_EQ(backTracker_.TrackIDToMCTruth(10).key(), 1u);
  EXPECT_TRUE(backTracker_.TrackIDToMCTruth(99).isNull());
  EXPECT_EQ(backTracker_.TrackIDToParticle(99), nullptr);
  EXPECT_EQ(backTracker_.TrackIDToParticle(3)->Mother(), 1);
}

TEST_F(BackTrackerTest, WithoutTruthEverythingIsEmpty) {
  backTracker_.Clear();
  EXPECT_FALSE(backTracker_.HaveTruthInfo());
  EXPECT_TRUE(backTracker_.HitsToTrackIDE(Hits("ABCDE")).empty());
  EXPECT_TRUE(backTracker_.HitsToParticle(Hits("ABCDE")).empty());
  EXPECT_TRUE(backTracker_.SliceToMCTruth(Hits("AB"), Hits("ABCDE")).empty());
  EXPECT_TRUE(backTracker_.allNeutrinoInteractions().empty());
  EXPECT_EQ(backTracker_.HitCollectionPurity({1}, Hits("AB")), 0.0);
  EXPECT_EQ(backTracker_.HitCollectionEfficiency({1}, Hits("AB"), Hits("ABCDE"), geo::kXorY), 0.0);
  EXPECT_EQ(backTracker_.TrackIDToParticle(1), nullptr);
  EXPECT_TRUE(backTracker_.ParticleNavigator().empty());
}

} // namespace
