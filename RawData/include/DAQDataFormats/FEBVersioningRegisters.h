#pragma once

#include "DAQDataFormats/Version.h"

#include <cstdint>
#include <ostream>

namespace daqdataformats {

/// Sample encoding of a front-end board.
enum Encode_Type { DCSENCODE_12_in_16 = 0, RAWENCODE_12_in_16 = 1, ENCODE_UNKNOWN = 0xFFFFF };

/// One row of the nano-slice version table: encoding, samples per hit, pre-triggered samples.
class FEBVersioningRegisters {
public:
  /// Unknown encoding, no samples.
  FEBVersioningRegisters() = default;
  /// A row with the given encoding, samples per hit and samples before the trigger point.
  FEBVersioningRegisters(Encode_Type encode, uint32_t nSamples, uint32_t nPretriggeredSamples);
  FEBVersioningRegisters(const FEBVersioningRegisters&) = default;
  FEBVersioningRegisters& operator=(const FEBVersioningRegisters&) = default;

  /// Setters; each returns true.
  bool setEncode(Encode_Type encode);
  bool setNSamples(uint32_t nSamples);
  bool setNPretriggeredSamples(uint32_t nPretriggeredSamples);

  Encode_Type getEncode() const { return _encode; }
  uint32_t getNSamples() const { return _nSamples; }
  uint32_t getNPretriggeredSamples() const { return _nPretriggeredSamples; }

  /// Writes "encode=<e> nSamples=<n> nPretriggeredSamples=<p>".
  std::ostream& print(std::ostream& os) const;

private:
  Encode_Type _encode = ENCODE_UNKNOWN;
  uint32_t _nSamples = 0;
  uint32_t _nPretriggeredSamples = 0;
};

} // namespace daqdataformats
