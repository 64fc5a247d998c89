/*
 * Maps a nano-slice version to its front-end board conventions. The constructor fills a six-row
 * table indexed directly by version. Each getter first passes the version to checkVersion with
 * throwing on, then reads that row. Row 1 exists only so that a version can index the table
 * directly; checkVersion never lets it be read through a getter.
 */
#include "DAQDataFormats/NanoSliceVersionConvention.h"
#include "DAQDataFormats/DataFormatException.h"

#include <string>

namespace daqdataformats {

namespace {

// Where a refused version is reported: the checking function's signature and its fixed line.
constexpr const char* kCheckVersionFunction =
    "bool daqdataformats::NanoSliceVersionConvention::checkVersion(daqdataformats::version_t, "
    "bool) const";
// This value is reported instead of __LINE__, so every refusal names the same line.
constexpr int kCheckVersionLine = 175;

} // namespace

NanoSliceVersionConvention::NanoSliceVersionConvention() {
  setup();
}

bool NanoSliceVersionConvention::setup() {
  _versionRegisters = {
      {DCSENCODE_12_in_16, 1, 0},  // version 0
      {DCSENCODE_12_in_16, 0, 0},  // version 1: placeholder, never allowed
      {RAWENCODE_12_in_16, 8, 3},  // version 2
      {RAWENCODE_12_in_16, 4, 3},  // version 3
      {RAWENCODE_12_in_16, 14, 0}, // version 4
      {RAWENCODE_12_in_16, 20, 0}, // version 5
  };
  return true;
}

bool NanoSliceVersionConvention::checkVersion(version_t version, bool throw_exception) const {
  // Example: version 5 is allowed because 5 is less than the 6 rows, while versions 1 and 6 and
  // any negative value are refused. The >= 0 test comes first, so a negative version never reaches
  // the size_t cast.
  const bool allowed =
      version >= 0 && version != 1 && static_cast<size_t>(version) < _versionRegisters.size();
  if (!allowed && throw_exception) {
    throw DataFormatException(kCheckVersionFunction, __FILE__, kCheckVersionLine,
                              "NanoSlice Version " + std::to_string(version) + " is not allowed",
                              "", "");
  }
  return allowed;
}

Encode_Type NanoSliceVersionConvention::getEncodeType(version_t version) const {
  checkVersion(version, true);
  // Reached only for an allowed version, because the check above throws for any other.
  return _versionRegisters[static_cast<size_t>(version)].getEncode();
}

uint32_t NanoSliceVersionConvention::getNSamples(version_t version) const {
  checkVersion(version, true);
  return _versionRegisters[static_cast<size_t>(version)].getNSamples();
}

uint32_t NanoSliceVersionConvention::getNPretriggeredSamples(version_t version) const {
  checkVersion(version, true);
  return _versionRegisters[static_cast<size_t>(version)].getNPretriggeredSamples();
}

std::ostream& NanoSliceVersionConvention::print(std::ostream& os) const {
  // Row 1 is printed too, even though checkVersion refuses it.
  for (size_t version = 0; version < _versionRegisters.size(); ++version) {
    os << "version " << version << ": ";
    _versionRegisters[version].print(os) << "\n";
  }
  return os;
}

} // namespace daqdataformats
