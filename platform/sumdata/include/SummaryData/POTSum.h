#pragma once

#include "canvas/Utilities/TypeName.h"

#include <ostream>

namespace sumdata {

/// The beam exposure of a subrun: protons on target in all and in good spills, and the spill
/// counts. A plain record, zero when default-constructed.
struct POTSum {
  /// Total protons on target.
  double totpot = 0;
  /// Protons on target of the good spills.
  double totgoodpot = 0;
  /// Number of spills.
  int totspills = 0;
  /// Number of good spills.
  int goodspills = 0;

  /// Writes the four values on one line.
  void Print(std::ostream& out) const {
    out << "POTSum: totpot " << totpot << " totgoodpot " << totgoodpot << " totspills " << totspills
        << " goodspills " << goodspills << "\n";
  }
};

} // namespace sumdata

ART_DECLARE_TYPE_NAME(sumdata::POTSum);
