/*
 * Simulates one front-end board: it checks once that its link id and format version fit a
 * nanoslice's FEB and Version fields, then keeps a single nanoslice that each generated hit
 * overwrites.
 */
#include "DAQDataFormats/FEBSimulator.h"
#include "DAQDataFormats/detail/Words.h"

#include <string>

namespace daqdataformats {

FEBSimulator::FEBSimulator(std::uint32_t linkId, version_t version)
    : fLinkId(linkId), fVersion(version) {
  // The limits are those of the 6-bit FEB and 4-bit Version fields, so these two never make a
  // later nanoslice of this board fail.
  if (linkId > 63 || version < 0 || version > 15)
    DAQDATAFORMATS_FAIL("FEBSimulator", "link " + std::to_string(linkId) + " version " +
                                            std::to_string(version) +
                                            " (link 0 to 63, version 0 to 15 allowed)");
}

bool FEBSimulator::generateNanoSlice(std::uint32_t pixel, std::uint32_t time,
                                     std::span<const std::uint32_t> values) {
  // The board's one nanoslice is rebuilt in place: no allocation per hit.
  if (fLastNanoSlice)
    fLastNanoSlice->assign(fLinkId, pixel, time, fVersion, values);
  else
    fLastNanoSlice.emplace(fLinkId, pixel, time, fVersion, values);
  return true;
}

RawNanoSlice* FEBSimulator::getLastNanoSlice() {
  // Null before the first hit; after it, the same object on every call, whose contents the next
  // generateNanoSlice replaces.
  return fLastNanoSlice ? &*fLastNanoSlice : nullptr;
}

} // namespace daqdataformats
