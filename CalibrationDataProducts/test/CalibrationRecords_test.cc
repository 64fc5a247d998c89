// The plain calibration records: zeroed construction, DCM offsets and drift responses.
#include "CalibrationDataProducts/DCMOffset.h"
#include "CalibrationDataProducts/DCMStat.h"
#include "CalibrationDataProducts/DCMTime.h"
#include "CalibrationDataProducts/DriftResponse.h"
#include "CalibrationDataProducts/MeanStruct.h"
#include "CalibrationDataProducts/PCHit.h"
#include "cetlib_except/exception.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <new>

namespace {

/// Constructs a T by default initialisation on storage filled with garbage bytes.
template <class T, class Check> void OnDirtyStorage(Check check) {
  // Storage aligned for T is filled with 0xAB first, so any member the default constructor leaves
  // unset shows up as a non-zero pattern.
  alignas(T) unsigned char storage[sizeof(T)];
  std::memset(storage, 0xAB, sizeof storage);
  // Placement new runs T's default constructor on the dirty bytes, so any zero the check sees must
  // come from that constructor.
  T* object = new (storage) T;
  check(*object);
  // An object built with placement new needs an explicit destructor call; the storage itself goes
  // away with the stack frame.
  object->~T();
}

TEST(CalibrationRecordsTest, RecordsAreZeroedOnConstruction) {
  OnDirtyStorage<caldp::DCMTime>([](const caldp::DCMTime& time) {
    EXPECT_EQ(time.dcmNum, 0);
    EXPECT_EQ(time.dcmHits, 0);
    EXPECT_EQ(time.dcmTime, 0.0f);
    EXPECT_EQ(time.sigma, 0.0f);
  });
  OnDirtyStorage<caldp::MeanStruct>([](const caldp::MeanStruct& response) {
    EXPECT_EQ(response.Mean(), 0.0);
    EXPECT_EQ(response.MeanErr(), 0.0);
    EXPECT_EQ(response.RMS(), 0.0);
    EXPECT_EQ(response.NHits(), 0);
  });
  // Plane and PoissonLambda are the first and last members of the record, and GoodTime the one
  // bool.
  OnDirtyStorage<caldp::PCHit>([](const caldp::PCHit& hit) {
    EXPECT_EQ(hit.Plane(), 0);
    EXPECT_EQ(hit.PoissonLambda(), 0.0f);
    EXPECT_FALSE(hit.GoodTime());
  });
}

TEST(CalibrationRecordsTest, MeanStructSetsAllFourInOrder) {
  caldp::MeanStruct response;
  response.SetResponse(1.5, 0.25, 3.0, 12);
  // The four arguments land in mean, meanerr, rms and nhits, in that order.
  EXPECT_EQ(response.mean, 1.5);
  EXPECT_EQ(response.meanerr, 0.25);
  EXPECT_EQ(response.rms, 3.0);
  EXPECT_EQ(response.nhits, 12);
}

/// Reaches the stored statistics directly, as a record read from a file would hold them.
struct StoredOffset : caldp::DCMOffset {
  // stats is a protected float of DCMOffset, so a derived type can store any float, as a record
  // read from a file could hold.
  void SetStoredStats(float value) { stats = value; }
};

TEST(CalibrationRecordsTest, StatsConvertOnlyFiniteValuesInRange) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float stored;
    int expected;
  } cases[] = {{12.7f, 12},
               {-3.9f, -3},
               {0.0f, 0},
               {std::numeric_limits<float>::quiet_NaN(), -5},
               {inf, -5},
               {-inf, -5},
               {3e9f, -5},
               {-3e9f, -5},
               {2147483648.0f, -5},
               {-2147483648.0f, std::numeric_limits<int>::min()},
               {2147483520.0f, 2147483520}};
  // Finite values truncate toward zero (12.7 gives 12, -3.9 gives -3), while NaN, infinities and
  // values outside int's range give -5. -2147483648 is exactly INT_MIN and converts, but
  // 2147483648 is one past INT_MAX and does not. 2147483520 is the largest float below 2^31 and
  // converts exactly.
  for (const auto& c : cases) {
    StoredOffset offset;
    offset.SetStoredStats(c.stored);
    EXPECT_EQ(offset.Stats(), c.expected) << c.stored;
  }
  caldp::DCMOffset offset;
  offset.SetStats(250);
  EXPECT_EQ(offset.Stats(), 250);
}

TEST(CalibrationRecordsTest, DCMOffsetAccessors) {
  caldp::DCMOffset offset;
  EXPECT_EQ(offset.DCM(), 0);
  offset.SetDCM(7);
  offset.SetOffset(-12.5f);
  offset.SetSigma(0.5f);
  offset.SetStartTime(100);
  // 4000000000 is above INT_MAX, showing that the end time keeps the full unsigned range.
  offset.SetEndTime(4000000000u);
  EXPECT_EQ(offset.DCM(), 7);
  EXPECT_EQ(offset.Offset(), -12.5f);
  EXPECT_EQ(offset.Sigma(), 0.5f);
  EXPECT_EQ(offset.StartTime(), 100u);
  EXPECT_EQ(offset.EndTime(), 4000000000u);
}

TEST(CalibrationRecordsTest, DriftResponseChannels) {
  caldp::DriftResponse response(12, 1000, 2000);
  EXPECT_EQ(response.Run(), 12);
  EXPECT_EQ(response.StartTime(), 1000u);
  EXPECT_EQ(response.EndTime(), 2000u);
  response.AddChannelResponse(5, 1.0, 0.1, 2.0, 40);
  response.AddChannelResponse(5, 3.0, 0.3, 4.0, 80); // replaces
  response.AddChannelResponse(-2, 9.0, 0.9, 9.5, 1);
  EXPECT_TRUE(response.CheckForChannel(5));
  EXPECT_FALSE(response.CheckForChannel(6));
  EXPECT_EQ(response.Mean(5), 3.0);
  EXPECT_EQ(response.MeanErr(5), 0.3);
  EXPECT_EQ(response.RMS(5), 4.0);
  EXPECT_EQ(response.NHits(5), 80.0);
  // There are two entries: the second add on channel 5 replaced the first, and -2 is a channel of
  // its own.
  EXPECT_EQ(response.ReturnMap().size(), 2u);

  double mean = -1, meanerr = -1, rms = -1;
  int nhits = -1;
  EXPECT_TRUE(response.GetChannelResponse(-2, mean, meanerr, rms, nhits));
  EXPECT_EQ(mean, 9.0);
  EXPECT_EQ(meanerr, 0.9);
  EXPECT_EQ(rms, 9.5);
  EXPECT_EQ(nhits, 1);
  mean = -1;
  // For a missing channel GetChannelResponse returns false and leaves the outputs untouched.
  EXPECT_FALSE(response.GetChannelResponse(6, mean, meanerr, rms, nhits));
  EXPECT_EQ(mean, -1.0);
  try {
    // Mean on an unknown channel throws, and the message names that channel.
    response.Mean(6);
    ADD_FAILURE() << "no exception";
  } catch (const cet::exception& e) {
    EXPECT_NE(std::string(e.what()).find("channel 6"), std::string::npos) << e.what();
  }
}

} // namespace
