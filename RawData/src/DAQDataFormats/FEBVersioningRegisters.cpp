/*
 * Stores one row of the version table exactly as given. Each setter overwrites its field without
 * any check and returns true. print writes the three fields on one line, with the encoding as its
 * integer value.
 */
#include "DAQDataFormats/FEBVersioningRegisters.h"

namespace daqdataformats {

FEBVersioningRegisters::FEBVersioningRegisters(Encode_Type encode, uint32_t nSamples,
                                               uint32_t nPretriggeredSamples)
    : _encode(encode), _nSamples(nSamples), _nPretriggeredSamples(nPretriggeredSamples) {}

bool FEBVersioningRegisters::setEncode(Encode_Type encode) {
  _encode = encode;
  return true;
}

bool FEBVersioningRegisters::setNSamples(uint32_t nSamples) {
  _nSamples = nSamples;
  return true;
}

bool FEBVersioningRegisters::setNPretriggeredSamples(uint32_t nPretriggeredSamples) {
  _nPretriggeredSamples = nPretriggeredSamples;
  return true;
}

// No newline is written; the table's print ends each row itself.
std::ostream& FEBVersioningRegisters::print(std::ostream& os) const {
  return os << "encode=" << static_cast<int>(_encode) << " nSamples=" << _nSamples
            << " nPretriggeredSamples=" << _nPretriggeredSamples;
}

} // namespace daqdataformats
