// The cosine to the beam axis on directions whose angle is known by construction.
#include "CosRej/CosRejFxs.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct AngleCase {
  double x, y, z;
  float expected;
};

TEST(CosRejFxs, CosineToBeamAxis) {
  // (3, 0, 4) has length 5: cosine 0.8; (0, -1, 1) is 45 degrees down: 1/sqrt(2).
  const AngleCase cases[] = {
      {0., 0., 1., 1.f},
      {0., 0., -2., -1.f},
      {0., 1., 0., 0.f},
      {3., 0., 4., 0.8f},
      {0., -1., 1., static_cast<float>(1. / std::sqrt(2.))},
      {0., 0., 0., 0.f},
  };
  const cosrej::CosRejFxs fxs;
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(fxs.getAngle(TVector3(c.x, c.y, c.z)), c.expected)
        << "direction (" << c.x << ", " << c.y << ", " << c.z << ")";
}

} // namespace
