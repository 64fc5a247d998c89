#pragma once

#include "canvas/Utilities/TypeName.h"

class TH1F;

/// Access point for persistence dictionaries: a dictionary specialises this template for a class
/// it registers and so may take the offsets of the class's non-public members.
template <class T> struct DictionaryAccess;

namespace caldp {

/// A light-weight profile: 100 equal bins over a position range, each with its entry count, the
/// sum of the entries' values and the sum of their squares. The range -1 to -1 means unset.
class LiteProfile {
public:
  static constexpr int kNumBins = 100;

  /// Unset range (-1 to -1), every bin empty.
  LiteProfile() = default;
  /// The range from minW to maxW, every bin empty.
  LiteProfile(float minW, float maxW) : fMinW(minW), fMaxW(maxW) {}

  /// Adds rhs bin by bin. Throws cet::exception, leaving this profile unchanged, when the two
  /// ranges are not exactly equal (a NaN limit never is).
  LiteProfile& operator+=(const LiteProfile& rhs);
  /// Whether both limits equal rhs's exactly.
  bool HasSameRange(const LiteProfile& rhs) const {
    return rhs.fMinW == fMinW && rhs.fMaxW == fMaxW;
  }

  /// Enters `value` at position `w`; returns false, and enters nothing, when w lies outside
  /// [minW, maxW). Throws cet::exception for an unset, empty or infinite range (or one whose
  /// width overflows a float) and for a NaN position or value.
  bool Fill(float w, float value);
  /// A histogram of the bins' mean values with the errors of the means (empty bins 0), over the
  /// profile's range; the caller owns it. Throws cet::exception for an unusable range.
  TH1F* ToTH1F() const;
  /// Sum of the bins' entry counts.
  int TotalHits() const;

  float MinW() const { return fMinW; }
  float MaxW() const { return fMaxW; }
  /// Bin contents, i from 0 to kNumBins-1 (unchecked, like array access).
  int Count(int i) const { return fCount[i]; }
  float Sum(int i) const { return fSum[i]; }
  float SqSum(int i) const { return fSqSum[i]; }

protected:
  friend struct ::DictionaryAccess<LiteProfile>;

  /// Throws cet::exception unless the range is finite, not empty and its width a finite float.
  void CheckRangeUsable(const char* operation) const;

  float fMinW = -1;
  float fMaxW = -1;
  int fCount[kNumBins] = {};
  float fSum[kNumBins] = {};
  float fSqSum[kNumBins] = {};
};

} // namespace caldp

ART_DECLARE_TYPE_NAME(caldp::LiteProfile);
