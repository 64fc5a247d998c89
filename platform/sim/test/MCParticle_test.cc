/*
 * Tests the particle, interaction and navigator types: trajectory accessors and their bounds
 * errors, the derived momentum and default masses, the neutrino record of an interaction, and
 * navigator lookups, duplicates and ancestor walks.
 */
#include "Simulation/ParticleNavigator.h"
#include "SimulationBase/MCParticle.h"
#include "SimulationBase/MCTruth.h"
#include "cetlib_except/exception.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(MCParticle, TrajectoryAccessors) {
  simb::MCParticle muon(4, 13, "primary");
  // No mass was given, so the table value for a muon is used.
  EXPECT_NEAR(muon.Mass(), 0.105658, 1e-9);
  muon.AddTrajectoryPoint(TLorentzVector(1, 2, 3, 4), TLorentzVector(0.3, 0.0, 0.4, 0.6));
  muon.AddTrajectoryPoint(TLorentzVector(5, 6, 7, 8), TLorentzVector(0.0, 0.0, 0.1, 0.05));
  EXPECT_EQ(muon.NumberTrajectoryPoints(), 2u);
  EXPECT_EQ(muon.Vx(0), 1.0);
  EXPECT_EQ(muon.Vz(1), 7.0);
  EXPECT_EQ(muon.Px(0), 0.3);
  EXPECT_EQ(muon.E(0), 0.6);
  // P comes from E and mass, not from the stored (0.3, 0, 0.4) momentum.
  EXPECT_NEAR(muon.P(0), std::sqrt(0.36 - 0.105658 * 0.105658), 1e-12);
  EXPECT_EQ(muon.P(1), 0.0); // energy below the mass: no real momentum
  EXPECT_EQ(muon.EndX(), 5.0);
  EXPECT_EQ(muon.EndT(), 8.0);
  // Only points 0 and 1 exist.
  EXPECT_THROW(muon.Vx(2), cet::exception);
  EXPECT_THROW(muon.Momentum(-1), cet::exception);

  simb::MCParticle empty(5, 22, "primary");
  // With no points EndX reads point -1 and throws.
  EXPECT_THROW(empty.EndX(), cet::exception);
  EXPECT_THROW(empty.Daughter(0), cet::exception);
  empty.AddDaughter(8);
  EXPECT_EQ(empty.Daughter(0), 8);
  // A photon's code is not in the table, so its mass defaults to 0.
  EXPECT_EQ(empty.Mass(), 0.0);
}

TEST(MCTruth, NeutrinoRecord) {
  simb::MCTruth truth;
  EXPECT_FALSE(truth.NeutrinoSet());
  // An unset neutrino record reads its default values.
  EXPECT_EQ(truth.GetNeutrino().CCNC(), -1);
  simb::MCParticle nu(1, 14, "primary");
  nu.AddTrajectoryPoint(TLorentzVector(0, 0, -100, 0), TLorentzVector(0, 0, 2, 2));
  nu.AddTrajectoryPoint(TLorentzVector(1, 2, 300, 10), TLorentzVector(0, 0, 2, 2));
  truth.SetNeutrino(simb::MCNeutrino(nu, simb::MCParticle(2, 13, "primary"), simb::kCC, simb::kQE,
                                     1001, 1000060120));
  EXPECT_TRUE(truth.NeutrinoSet());
  // EndZ comes from the neutrino's last trajectory point.
  EXPECT_EQ(truth.GetNeutrino().Nu().EndZ(), 300.0);
  EXPECT_EQ(truth.GetNeutrino().Lepton().PdgCode(), 13);
  EXPECT_EQ(truth.GetNeutrino().Mode(), simb::kQE);
  EXPECT_THROW(truth.GetParticle(0), cet::exception);
}

TEST(ParticleNavigator, LookupsAndAncestors) {
  std::vector<sim::Particle> particles{sim::Particle(simb::MCParticle(1, 13, "primary", 0), 0),
                                       sim::Particle(simb::MCParticle(3, 11, "Decay", 1), 0),
                                       sim::Particle(simb::MCParticle(7, 22, "eBrem", 3), 0),
                                       sim::Particle(simb::MCParticle(9, 22, "eBrem", 42), 0),
                                       sim::Particle(simb::MCParticle(3, 2212, "duplicate", 0), 0)};
  sim::ParticleNavigator const navigator(particles);
  // Five particles go in, but the second id 3 is rejected.
  EXPECT_EQ(navigator.size(), 4u);
  ASSERT_NE(navigator[3], nullptr);
  EXPECT_EQ(navigator[3]->PdgCode(), 11); // the first of a repeated id is kept
  EXPECT_EQ(navigator[5], nullptr);
  EXPECT_EQ(navigator.EveId(7), 1);
  // The walk stops at track 9 because its mother 42 is not held.
  EXPECT_EQ(navigator.EveId(9), 9); // mother 42 is not known
  // An unknown track id gives 0.
  EXPECT_EQ(navigator.EveId(5), 0);
  // Only track 1 has mother 0; track 9's mother is merely missing.
  ASSERT_EQ(navigator.Primaries().size(), 1u);
  // The copy answers lookups on its own.
  sim::ParticleNavigator const copy = navigator;
  EXPECT_EQ(copy[1]->PdgCode(), 13);
}

} // namespace
