/*
 * Unit tests of slid::ShowerLID, slid::LID and slid::EventLID in memory, with no file or
 * dictionary involved. They cover the defaults, whether each setter, accessor and member refer to
 * the same quantity, how two float setters convert to int, copying of the two log-likelihood maps,
 * and the inverse-photon test. Tables of pointers to members let one loop cover many float
 * members. The setter test, for example, pairs each setter with its accessor and member and checks
 * all of them in one pass. Each test builds its own records, so the tests do not depend on each
 * other or on their order.
 */
#include "ZEZEredozo/EventLID.h"
#include "ZEZEredozo/LID.h"
#include "ZEZEredozo/ShowerLID.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

using slid::ShowerLID;

/// Every float member of ShowerLID with its name, in declaration order.
struct FloatMember {
  // Printed with a failing check, so the message names the member that went wrong.
  const char* name;
  // Applied as lid.*member, so one loop can read each listed member.
  float ShowerLID::*member;
};
// A float member missing from this table has its default left unchecked by the Defaults test.
const FloatMember kFloatMembers[] = {
    {"fPIDWithE", &ShowerLID::fPIDWithE}, {"fEGLLL", &ShowerLID::fEGLLL},
    {"fEGLLT", &ShowerLID::fEGLLT},       {"fEMuLLL", &ShowerLID::fEMuLLL},
    {"fEMuLLT", &ShowerLID::fEMuLLT},     {"fEPi0LLL", &ShowerLID::fEPi0LLL},
    {"fEPi0LLT", &ShowerLID::fEPi0LLT},   {"fEPLLL", &ShowerLID::fEPLLL},
    {"fEPLLT", &ShowerLID::fEPLLT},       {"fENLLL", &ShowerLID::fENLLL},
    {"fENLLT", &ShowerLID::fENLLT},       {"fEPiLLL", &ShowerLID::fEPiLLL},
    {"fEPiLLT", &ShowerLID::fEPiLLT},     {"fInvGLLL", &ShowerLID::fInvGLLL},
    {"fGap", &ShowerLID::fGap},           {"fPi0mass", &ShowerLID::fPi0mass},
    {"fRadius", &ShowerLID::fRadius},     {"fCosTheta", &ShowerLID::fCosTheta},
    {"fShwEFrac", &ShowerLID::fShwEFrac}, {"fVtxDoca", &ShowerLID::fVtxDoca},
    {"fVtxE", &ShowerLID::fVtxE},         {"fShwDepE", &ShowerLID::fShwDepE},
    {"fShwE", &ShowerLID::fShwE},         {"fNueEnergy", &ShowerLID::fNueEnergy},
    {"fHadE", &ShowerLID::fHadE}};

// The float and int members are expected to start at -5. The base-class Pdg and Value are compared
// with a default rb::PID rather than with fixed numbers.
TEST(ShowerLIDTest, Defaults) {
  const ShowerLID lid;
  for (const auto& [name, member] : kFloatMembers) {
    EXPECT_EQ(lid.*member, -5.0f) << name;
  }
  EXPECT_EQ(lid.fNMIP, -5);
  EXPECT_EQ(lid.fPi0Id, -5);
  EXPECT_FALSE(lid.fIsMuon);
  EXPECT_TRUE(lid.AlgName().empty());
  EXPECT_TRUE(lid.AlgDescription().empty());
  EXPECT_TRUE(lid.fPartLongLL.empty());
  EXPECT_TRUE(lid.fPartTransLL.empty());
  EXPECT_EQ(lid.Pdg(), rb::PID().Pdg());
  EXPECT_EQ(lid.Value(), rb::PID().Value());
}

// The rows tie each setter to its accessor and its member. Because each row gets a different
// value, a setter that writes into another row's member shows up as a mismatch.
TEST(ShowerLIDTest, EachSetterStoresInItsMember) {
  // Setter, accessor and member of the same quantity; each setter gets a distinct value.
  using Setter = void (ShowerLID::*)(float);
  using Getter = float (ShowerLID::*)() const;
  const struct {
    Setter set;
    Getter get;
    float ShowerLID::*member;
  } rows[] = {{&ShowerLID::SetValWithE, &ShowerLID::ValueWithE, &ShowerLID::fPIDWithE},
              {&ShowerLID::SetEGLLL, &ShowerLID::EGLLL, &ShowerLID::fEGLLL},
              {&ShowerLID::SetEGLLT, &ShowerLID::EGLLT, &ShowerLID::fEGLLT},
              {&ShowerLID::SetEMuLLL, &ShowerLID::EMuLLL, &ShowerLID::fEMuLLL},
              {&ShowerLID::SetEMuLLT, &ShowerLID::EMuLLT, &ShowerLID::fEMuLLT},
              {&ShowerLID::SetEPi0LLL, &ShowerLID::EPi0LLL, &ShowerLID::fEPi0LLL},
              {&ShowerLID::SetEPi0LLT, &ShowerLID::EPi0LLT, &ShowerLID::fEPi0LLT},
              {&ShowerLID::SetEPLLL, &ShowerLID::EPLLL, &ShowerLID::fEPLLL},
              {&ShowerLID::SetEPLLT, &ShowerLID::EPLLT, &ShowerLID::fEPLLT},
              {&ShowerLID::SetENLLL, &ShowerLID::ENLLL, &ShowerLID::fENLLL},
              {&ShowerLID::SetENLLT, &ShowerLID::ENLLT, &ShowerLID::fENLLT},
              {&ShowerLID::SetEPiLLL, &ShowerLID::EPiLLL, &ShowerLID::fEPiLLL},
              {&ShowerLID::SetEPiLLT, &ShowerLID::EPiLLT, &ShowerLID::fEPiLLT},
              {&ShowerLID::SetInverseGLLL, &ShowerLID::InverseGLLL, &ShowerLID::fInvGLLL},
              {&ShowerLID::SetGap, &ShowerLID::Gap, &ShowerLID::fGap},
              {&ShowerLID::SetPi0mass, &ShowerLID::Pi0mass, &ShowerLID::fPi0mass},
              {&ShowerLID::SetRadius, &ShowerLID::Radius, &ShowerLID::fRadius},
              {&ShowerLID::SetCosTheta, &ShowerLID::CosTheta, &ShowerLID::fCosTheta},
              {&ShowerLID::SetShowerEFrac, &ShowerLID::ShowerEFrac, &ShowerLID::fShwEFrac},
              {&ShowerLID::SetVtxDoca, &ShowerLID::VtxDoca, &ShowerLID::fVtxDoca},
              {&ShowerLID::SetVertexEnergy, &ShowerLID::VertexEnergy, &ShowerLID::fVtxE},
              {&ShowerLID::SetShowerDepEnergy, &ShowerLID::ShowerDepEnergy, &ShowerLID::fShwDepE},
              {&ShowerLID::SetShowerEnergy, &ShowerLID::ShowerEnergy, &ShowerLID::fShwE},
              {&ShowerLID::SetNueEnergy, &ShowerLID::NueEnergy, &ShowerLID::fNueEnergy},
              {&ShowerLID::SetHadronicEnergy, &ShowerLID::HadronicEnergy, &ShowerLID::fHadE}};
  // The values are 1.25, 2.25, and so on up to 25.25 for the 25th row; all are exact in float, so
  // EXPECT_EQ can compare them exactly.
  ShowerLID lid;
  float value = 1.25f;
  for (const auto& row : rows) {
    (lid.*row.set)(value);
    value += 1.0f;
  }
  // This restarts the same sequence, so row k again expects 1.25 + k. Checking only after every
  // setter has run also catches a setter that overwrites a member set earlier.
  value = 1.25f;
  int rowIndex = 0;
  for (const auto& row : rows) {
    EXPECT_EQ(lid.*row.member, value) << "row " << rowIndex;
    EXPECT_EQ((lid.*row.get)(), value) << "row " << rowIndex;
    value += 1.0f;
    ++rowIndex;
  }
  lid.SetIsMuon(true);
  EXPECT_TRUE(lid.fIsMuon);
  EXPECT_TRUE(lid.IsMuon());
  lid.SetAlgName("lid");
  lid.SetAlgDescription("likelihood");
  EXPECT_EQ(lid.AlgName(), "lid");
  EXPECT_EQ(lid.AlgDescription(), "likelihood");
}

// A finite value in int range is truncated toward zero (7.9 gives 7, -2.5 gives -2). NaN, the
// infinities and ±1e10 leave the member at its default -5.
TEST(ShowerLIDTest, FloatToIntSettersRefuseUnrepresentableValues) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float given;
    int stored;
  } cases[] = {{7.0f, 7},
               {7.9f, 7},
               {-2.5f, -2},
               {0.0f, 0},
               {std::numeric_limits<float>::quiet_NaN(), -5},
               {inf, -5},
               {-inf, -5},
               {1e10f, -5},
               {-1e10f, -5}};
  // Each case uses a fresh record, so a refused value must show -5 rather than the number stored
  // by the previous case.
  for (const auto& c : cases) {
    ShowerLID lid;
    lid.SetNMIPPlanes(c.given);
    lid.SetPi0PhotonID(c.given);
    EXPECT_EQ(lid.NMIPPlanes(), c.stored) << c.given;
    EXPECT_EQ(lid.Pi0PhotonID(), c.stored) << c.given;
  }
}

// Constructing from an rb::PID takes its pdg and value and leaves the other members at -5. The
// maps hold several keys, with gaps between them, so a partial copy would show.
TEST(ShowerLIDTest, CopiesKeepBothMaps) {
  ShowerLID lid(rb::PID(11, 0.75));
  EXPECT_EQ(lid.Pdg(), 11);
  EXPECT_EQ(lid.Value(), 0.75);
  EXPECT_EQ(lid.fEGLLL, -5.0f);
  lid.fPartLongLL = {{0, -1.5f}, {2, 3.25f}, {10, 0.5f}};
  lid.fPartTransLL = {{1, 2.0f}};
  const ShowerLID copy(lid);
  ShowerLID assigned;
  assigned = lid;
  // The cast is needed because both pointers in the braced list must have the same type. This runs
  // the same checks on the copy-constructed and the copy-assigned record.
  for (const ShowerLID* other : {&copy, static_cast<const ShowerLID*>(&assigned)}) {
    EXPECT_EQ(other->fPartLongLL, lid.fPartLongLL);
    EXPECT_EQ(other->fPartTransLL, lid.fPartTransLL);
    EXPECT_EQ(other->Pdg(), 11);
  }
}

// The cases shown give false for the default -5 and for 0, and true for 0.1, so only a strictly
// positive value counts.
TEST(ShowerLIDTest, InversePhotonWhenTheLikelihoodIsPositive) {
  ShowerLID lid;
  EXPECT_FALSE(lid.IsInversePhoton()); // -5: not computed
  lid.SetInverseGLLL(0.0f);
  EXPECT_FALSE(lid.IsInversePhoton());
  lid.SetInverseGLLL(0.1f);
  EXPECT_TRUE(lid.IsInversePhoton());
}

// The setters' arguments are compared as floats afterwards, so 1 must be stored as 1.0f.
TEST(LIDTest, DefaultsAndAccessors) {
  slid::LID lid;
  EXPECT_EQ(lid.VertexEnergy(), -5.0f);
  EXPECT_EQ(lid.ShwDepEnergy(), -5.0f);
  EXPECT_EQ(lid.ShwEnergy(), -5.0f);
  EXPECT_EQ(lid.NueEnergy(), -5.0f);
  EXPECT_FALSE(lid.IsMuon());
  EXPECT_TRUE(lid.AlgName().empty());
  lid.SetVertexEnergy(1);
  lid.SetShwDepEnergy(2);
  lid.SetShwEnergy(3);
  lid.SetNueEnergy(4);
  lid.SetIsMuon(true);
  lid.SetAlgName("name");
  lid.SetAlgDescription("description");
  EXPECT_EQ(lid.fVtxE, 1.0f);
  EXPECT_EQ(lid.fShwDepE, 2.0f);
  EXPECT_EQ(lid.fShwE, 3.0f);
  EXPECT_EQ(lid.fNueEnergy, 4.0f);
  EXPECT_TRUE(lid.fIsMuon);
  EXPECT_EQ(lid.AlgDescription(), "description");

  // The two-argument constructor sets pdg and value only; the energies keep their -5 default.
  const slid::LID result(13, 0.25);
  EXPECT_EQ(result.Pdg(), 13);
  EXPECT_EQ(result.Value(), 0.25);
  EXPECT_EQ(result.fNueEnergy, -5.0f);
}

// ValueWithE starts at -5 in both the default and the two-argument constructor, and only
// SetValWithE changes it.
TEST(EventLIDTest, DefaultsAndAccessors) {
  slid::EventLID lid;
  EXPECT_EQ(lid.ValueWithE(), -5.0f);
  lid.SetValWithE(0.5f);
  EXPECT_EQ(lid.ValueWithE(), 0.5f);
  const slid::EventLID result(12, 0.9);
  EXPECT_EQ(result.Pdg(), 12);
  EXPECT_EQ(result.Value(), 0.9);
  EXPECT_EQ(result.ValueWithE(), -5.0f);
}

} // namespace
