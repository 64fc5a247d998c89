#include "Geometry/Geometry.h"
#include "ToySim/ToySimulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <stdexcept>
#include <utility>

namespace {

using Channel = std::pair<unsigned int, unsigned int>;

evgen::ToySimConfig Quiet() {
  evgen::ToySimConfig config;
  config.nBeamMuons = config.nCosmicMuons = config.nNoiseHits = 0;
  config.timeSmear = 0;
  return config;
}

evgen::ToyEvent OneMuon(evgen::ToySimulator& simulator, TVector3 const& a, TVector3 const& b,
                        double time = 0) {
  simb::MCTruth truth;
  truth.SetOrigin(simb::kSingleParticle);
  std::vector<sim::Particle> particles{sim::Particle(simb::MCParticle(1, 13, "primary"), 0)};
  std::vector<evgen::ParticlePath> paths{{1, 13, {a, b}, time, simulator.Config().light.mipdEdx}};
  return simulator.Simulate({truth}, particles, paths);
}

// Near detector: planes 6.6 cm apart, 6 cm deep, cells 3.9 cm wide. The line
// x = -187.2 + 3.9 z / 6.6, y = 10.3 sits at the centre of X cell p in X plane p and moves only
// +-1.77 cm within a plane's depth, so every X plane p (even) has exactly cell p and every Y
// plane cell 50 (y = 10.3 lies in [7.8, 11.7)).
TEST(ToySimulator, MuonHitsTheCellsOfItsLine) {
  geo::Geometry const geometry(veskdaq::cnv::kNEARDET);
  evgen::ToySimConfig config = Quiet();
  config.light.pePerGeV = 1e7; // every crossed cell lights up
  evgen::ToySimulator simulator(config, geometry);
  TVector3 const a(-187.2, 10.3, 0.0), b(-187.2 + 3.9 * 264.0 / 6.6, 10.3, 264.0);
  evgen::ToyEvent const event = OneMuon(simulator, a, b);

  std::set<Channel> expected, sampled, hit;
  for (unsigned int p = 0; p < 40; ++p)
    expected.insert({p, p % 2 == 0 ? p : 50u});
  // An independent dense sampling of the line gives the same cells.
  for (int k = 0; k < 264000; ++k) {
    double const z = (k + 0.5) * 0.001;
    auto const plane = static_cast<unsigned int>(z / 6.6);
    if (std::abs(z - (plane + 0.5) * 6.6) > 3.0)
      continue;
    double const x = -187.2 + 3.9 * z / 6.6;
    sampled.insert(
        {plane, static_cast<unsigned int>(geometry.CellAt(plane, plane % 2 == 0 ? x : 10.3))});
  }
  for (auto const& h : event.hits) {
    hit.insert({h.Plane(), h.Cell()});
    EXPECT_EQ(h.View(), h.Plane() % 2 == 0 ? geo::kX : geo::kY);
  }
  EXPECT_EQ(sampled, expected);
  EXPECT_EQ(hit, expected);
  EXPECT_EQ(event.hits.size(), 40u);
  ASSERT_EQ(event.deposits.size(), 40u);
  // X planes: path 6 cm * sqrt(1 + (3.9 / 6.6)^2); Y planes the same line, same length.
  double const path = 6.0 * std::sqrt(1 + std::pow(3.9 / 6.6, 2));
  for (auto const& deposit : event.deposits) {
    EXPECT_NEAR(deposit.GetPathLength(), path, 1e-4);
    EXPECT_NEAR(deposit.GetEdep(), path * 0.0017, 1e-6);
    EXPECT_EQ(deposit.GetTrackID(), 1);
  }
  for (int interaction : event.hitInteraction)
    EXPECT_EQ(interaction, 0);
}

TEST(ToySimulator, LightTimeAndMissProbability) {
  geo::Geometry const geometry(veskdaq::cnv::kNEARDET);
  evgen::ToySimulator simulator(Quiet(), geometry);
  // A piece inside X cell 48 of plane 0 at y = 100: 87.2 cm from the readout. Its length makes
  // the mean light 1 photo-electron, so the cell stays dark with probability exp(-1).
  double const length = 1.0 / (0.0017 * 8000 * std::exp(-87.2 / 1200));
  int dark = 0;
  int const trials = 2000;
  for (int i = 0; i < trials; ++i) {
    auto const event =
        OneMuon(simulator, TVector3(1.95, 100, 3.0), TVector3(1.95, 100, 3.0 + length), 1000.0);
    ASSERT_EQ(event.deposits.size(), 1u);
    if (event.hits.empty()) {
      ++dark;
      continue;
    }
    EXPECT_NEAR(event.hits[0].TNS(), 1000.0 + 0.5 * length / 29.98 + 87.2 / 15.9, 1e-3);
    EXPECT_GE(event.hits[0].PE(), 1.0f);
  }
  double const expected = std::exp(-1.0), sigma = std::sqrt(expected * (1 - expected) / trials);
  EXPECT_NEAR(static_cast<double>(dark) / trials, expected, 4 * sigma);
}

TEST(ToySimulator, SameSeedSameEvents) {
  geo::Geometry const geometry(veskdaq::cnv::kNEARDET);
  evgen::ToySimConfig config;
  config.nElectronShowers = 1;
  config.nHadronicBlobs = 1;
  config.scatter = true;
  evgen::ToySimulator first(config, geometry), second(config, geometry);
  config.seed = 777;
  evgen::ToySimulator other(config, geometry);
  bool differs = false;
  for (int event = 0; event < 3; ++event) {
    auto const a = first.Simulate(), b = second.Simulate(), c = other.Simulate();
    ASSERT_EQ(a.hits, b.hits);
    ASSERT_EQ(a.hitInteraction, b.hitInteraction);
    ASSERT_EQ(a.particles.size(), b.particles.size());
    EXPECT_EQ(a.truths.size(), 4u); // beam muon, cosmic, electron, blob
    differs = differs || a.hits != c.hits;
  }
  EXPECT_TRUE(differs);
}

TEST(ToySimulator, EventContents) {
  geo::Geometry const geometry(veskdaq::cnv::kFARDET);
  evgen::ToySimConfig config;
  config.nNoiseHits = 20;
  config.michelProbability = 1.0;
  config.muonLengthMin = config.muonLengthMax = 200;
  evgen::ToySimulator simulator(config, geometry);
  for (int i = 0; i < 5; ++i) {
    auto const event = simulator.Simulate();
    ASSERT_EQ(event.hits.size(), event.hitInteraction.size());
    std::set<Channel> channels;
    int noise = 0;
    for (std::size_t h = 0; h < event.hits.size(); ++h) {
      EXPECT_TRUE(channels.insert({event.hits[h].Plane(), event.hits[h].Cell()}).second)
          << "one hit per channel";
      if (event.hitInteraction[h] < 0)
        ++noise;
    }
    EXPECT_EQ(noise, 20);
    ASSERT_EQ(event.truths.size(), 2u);
    EXPECT_TRUE(event.truths[0].NeutrinoSet());
    EXPECT_EQ(event.truths[1].Origin(), simb::kCosmicRay);
    // A cosmic muon carries its range beyond the detector, 5 to 50 m, plus what it crosses
    // (at most the detector's diagonal, about 63 m), at 2.1 MeV per cm.
    simb::MCParticle const& cosmic = event.truths[1].GetParticle(0);
    EXPECT_GT(cosmic.E(0), 500 * 0.0021);
    EXPECT_LT(cosmic.E(0), (5000 + 6300) * 0.0021 + 0.106);
    // A 200 cm beam muon starting in the inner 80 % of the far detector stops inside and decays.
    bool michel = false;
    for (auto const& particle : event.particles)
      if (std::abs(particle.PdgCode()) == 11 && particle.Process() == "Decay") {
        michel = true;
        EXPECT_EQ(particle.Mother(), event.particles[0].TrackId());
        EXPECT_EQ(event.particles[0].NumberDaughters(), 1);
      }
    EXPECT_TRUE(michel);
  }
}

TEST(ToySimulator, RefusesBadConfiguration) {
  geo::Geometry const geometry(veskdaq::cnv::kNEARDET);
  auto const refuses = [&](auto change) {
    evgen::ToySimConfig config;
    change(config);
    EXPECT_THROW(evgen::ToySimulator(config, geometry), std::invalid_argument);
  };
  refuses([](evgen::ToySimConfig& c) { c.nCosmicMuons = -1; });
  refuses([](evgen::ToySimConfig& c) { c.michelProbability = 1.5; });
  refuses([](evgen::ToySimConfig& c) { c.muonLengthMin = 700; });
  refuses([](evgen::ToySimConfig& c) { c.light.thresholdPE = 0; });
}

} // namespace
