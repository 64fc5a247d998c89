#pragma once

#include "DAQDataFormats/FEBVersioningRegisters.h"

#include <ostream>
#include <vector>

namespace daqdataformats {

/// Per nano-slice version: how a front-end board encodes its samples, how many samples a hit
/// carries and how many of them precede the trigger point. Versions 0, 2, 3, 4 and 5 are allowed.
class NanoSliceVersionConvention {
public:
  /// Fills the six rows of the table.
  NanoSliceVersionConvention();

  /// The row's fields; each throws DataFormatException for a version that is not allowed.
  Encode_Type getEncodeType(version_t version) const;
  uint32_t getNSamples(version_t version) const;
  uint32_t getNPretriggeredSamples(version_t version) const;

  /// Writes one line per row.
  std::ostream& print(std::ostream& os) const;

private:
  bool setup();
  /// True for an allowed version; for any other version throws DataFormatException when
  /// throw_exception is set, else returns false.
  bool checkVersion(version_t version, bool throw_exception) const;

  std::vector<FEBVersioningRegisters> _versionRegisters;
};

} // namespace daqdataformats
