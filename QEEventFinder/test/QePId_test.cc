/*
 * Checks that both constructors leave every number at -5 while handing the code and value to the
 * base, and that set numbers survive a copy with the mode untouched.
 */
#include "QEEventFinder/QePId.h"

#include <gtest/gtest.h>

namespace {

TEST(QePIdTest, DefaultsAreNotComputed) {
  for (const qeef::QePId& pid : {qeef::QePId(), qeef::QePId(14, 0.5)}) {
    EXPECT_EQ(pid.Mode(), -5);
    EXPECT_EQ(pid.Ntrk(), -5);
    EXPECT_EQ(pid.OffTrkE(), -5.0);
    EXPECT_EQ(pid.Ediff(), -5.0);
    EXPECT_EQ(pid.EdiffZ(), -5.0);
    EXPECT_EQ(pid.Dedx(), -5.0);
  }
  const qeef::QePId result(14, 0.5);
  EXPECT_EQ(result.Pdg(), 14);
  EXPECT_EQ(result.Value(), 0.5);
}

TEST(QePIdTest, SettersAndCopies) {
  qeef::QePId pid;
  pid.SetNtrk(2);
  pid.SetOffTrkE(0.125);
  pid.SetEdiff(-1.5);
  pid.SetEdiffZ(2.75);
  pid.SetDedx(1e-3);
  const qeef::QePId copy = pid;
  for (const qeef::QePId* p : {static_cast<const qeef::QePId*>(&pid), &copy}) {
    EXPECT_EQ(p->Ntrk(), 2);
    EXPECT_EQ(p->OffTrkE(), 0.125);
    EXPECT_EQ(p->Ediff(), -1.5);
    EXPECT_EQ(p->EdiffZ(), 2.75);
    EXPECT_EQ(p->Dedx(), 1e-3);
    // No setter exists for the mode, so it must still read -5 in both objects.
    EXPECT_EQ(p->Mode(), -5);
  }
}

} // namespace
