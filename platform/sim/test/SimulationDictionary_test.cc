// The persistence dictionary of the truth classes, loaded by path as the framework loads it:
// classes as their headers declare them, the names the framework asks for registered and
// indexed, and the stored form of the ROOT four-vector worked out by hand.
#include "Simulation/FLSHit.h"
#include "Simulation/Particle.h"
#include "SimulationBase/MCTruth.h"
#include "TLorentzVector.h"
#include "dicttest/DictionaryCheck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using dicttest::ExpectedClass;
constexpr auto kPrivate = TDataMember::EAccess::kPrivate;

class SimulationDictionary : public ::testing::Test {
protected:
  dicttest::LoadedDictionary fDictionary{SIM_DICTIONARY};
};

TEST_F(SimulationDictionary, ClassesAsDeclared) {
  const ExpectedClass expected[] = {
      {"TLorentzVector", 4, {}, {{"fP", "TVector3", kPrivate}, {"fE", "double", kPrivate}}},
      {"simb::MCTrajectory",
       1,
       {},
       {{"fPoints", "std::vector<std::pair<TLorentzVector,TLorentzVector> >", kPrivate}}},
      {"simb::MCParticle",
       1,
       {},
       {{"fTrackId", "int", kPrivate},
        {"fPdgCode", "int", kPrivate},
        {"fMother", "int", kPrivate},
        {"fProcess", "std::string", kPrivate},
        {"fMass", "double", kPrivate},
        {"fDaughters", "std::vector<int>", kPrivate},
        {"fTrajectory", "simb::MCTrajectory", kPrivate}}},
      {"simb::MCNeutrino",
       1,
       {},
       {{"fNu", "simb::MCParticle", kPrivate},
        {"fLepton", "simb::MCParticle", kPrivate},
        {"fCCNC", "int", kPrivate},
        {"fMode", "int", kPrivate},
        {"fInteractionType", "int", kPrivate},
        {"fTarget", "int", kPrivate}}},
      {"simb::MCTruth",
       1,
       {},
       {{"fPartList", "std::vector<simb::MCParticle>", kPrivate},
        {"fMCNeutrino", "simb::MCNeutrino", kPrivate},
        {"fOrigin", "int", kPrivate},
        {"fNeutrinoSet", "bool", kPrivate}}},
      {"sim::Particle", 1, {"simb::MCParticle"}, {{"fTruthIndex", "int", kPrivate}}},
      {"sim::FLSHit",
       1,
       {},
       {{"fPlane", "unsigned short", kPrivate},
        {"fCell", "unsigned short", kPrivate},
        {"fTrackId", "int", kPrivate},
        {"fPdg", "int", kPrivate},
        {"fEdep", "float", kPrivate},
        {"fPathLength", "float", kPrivate},
        {"fTime", "float", kPrivate},
        {"fPosAlongCell", "float", kPrivate}}},
  };
  for (const auto& one : expected)
    dicttest::ExpectRegistered(one);
}

TEST_F(SimulationDictionary, EveryNameTheFrameworkAsksForIsRegisteredAndIndexed) {
  std::vector<std::string> names;
  dicttest::AddListNames<simb::MCTruth>(names);
  dicttest::AddListNames<sim::Particle>(names);
  dicttest::AddListNames<sim::FLSHit>(names);
  dicttest::AddListNames<simb::MCParticle>(names);
  dicttest::ExpectRegisteredAndIndexed(names, SIM_DICTIONARY);
}

TEST_F(SimulationDictionary, FourVectorStoredAsRootStoresIt) {
  // TLorentzVector(1, 2, 3, 4): byte count 2 + 10 + 40 + 8 = 60, version 4; the TObject base
  // (version 1, unique id 0, bits 0x03000000); fP as a TVector3 record (byte count
  // 2 + 10 + 24 = 36, version 3, its TObject base, x, y, z); fE.
  const std::vector<std::uint8_t> expected = {
      0x40, 0x00, 0x00, 0x3C, 0x00, 0x04,                         // record
      0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, // TObject
      0x40, 0x00, 0x00, 0x24, 0x00, 0x03,                         // fP record
      0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, // its TObject
      0x3F, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,             // x = 1
      0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,             // y = 2
      0x40, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,             // z = 3
      0x40, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};            // fE = 4
  const TLorentzVector vector(1, 2, 3, 4);
  EXPECT_EQ(dicttest::StoredBytes("TLorentzVector", &vector), expected);
  TLorentzVector read;
  dicttest::ReadStored("TLorentzVector", expected, &read);
  EXPECT_EQ(read.X(), 1);
  EXPECT_EQ(read.Y(), 2);
  EXPECT_EQ(read.Z(), 3);
  EXPECT_EQ(read.T(), 4);
}

} // namespace
