/*
 * Maps one detector's logical channels to packed DAQ channels and back, through the geometry's
 * hardware channel map. Maps are built on first request and kept per detector for the rest of the
 * process. Only detector identities strictly between unknown and the detector count are accepted.
 */
#include "DAQChannelMap/DAQChannelMap.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace daqchannelmap {

namespace {

/// `detId` as a detector identity; throws std::invalid_argument when it names none.
veskdaq::cnv::DetId CheckedDetId(int detId) {
  // Both bounds are excluded: unknown and the count itself name no detector.
  if (detId <= veskdaq::cnv::kUNKNOWN_DET || detId >= veskdaq::cnv::kNDetector)
    throw std::invalid_argument("DAQChannelMap: " + std::to_string(detId) +
                                " is not a detector identity");
  return static_cast<veskdaq::cnv::DetId>(detId);
}

} // namespace

DAQChannelMap* DAQChannelMap::getInstance(int detId) {
  // One map per detector, never destroyed, as the channel-map library keeps them.
  static std::map<int, std::unique_ptr<DAQChannelMap>> maps;
  // Checked before maps[detId], so an invalid identity never adds an empty entry to the map.
  CheckedDetId(detId);
  std::unique_ptr<DAQChannelMap>& map = maps[detId];
  if (!map)
    map.reset(new DAQChannelMap(detId)); // the constructor is private
  return map.get();
}

DAQChannelMap::DAQChannelMap(int detId)
    : fDetId(detId), fGeometry(CheckedDetId(detId)), fChannelMap(fGeometry) {}

dchan DAQChannelMap::encodeDChan(lchan logical) const {
  geo::OfflineChan const channel = geo::HardwareChannelMap::FromLogicalChannel(logical);
  return geo::HardwareChannelMap::EncodeDaqChannel(
      fChannelMap.Hardware(channel.Plane(), channel.Cell()));
}

lchan DAQChannelMap::encodeLChan(dchan daqChannel) const {
  return geo::HardwareChannelMap::LogicalChannel(
      fChannelMap.Offline(geo::HardwareChannelMap::DecodeDaqChannel(daqChannel)));
}

dchan DAQChannelMap::encodeDChan(int /*detId*/, diblock_t diblock, dcm_id_t dcm, feb_t feb,
                                 pixel_t pixel) {
  return geo::HardwareChannelMap::EncodeDaqChannel(geo::HardwareChannel{diblock, dcm, feb, pixel});
}

std::uint32_t DAQChannelMap::getTotalNumberOfDiblocks() const {
  unsigned int const perDiblock = fGeometry.Description().planesPerDiblock;
  // Division rounded up: 10 planes at 4 per diblock give (10 + 3) / 4 = 3 diblocks.
  return (fGeometry.NPlanes() + perDiblock - 1) / perDiblock;
}

DiBlock_TYPE DAQChannelMap::getDiBlockType(dchan daqChannel) const {
  diblock_t const diblock = getDiBlock(daqChannel);
  // Diblocks are counted from 1, so 0 and anything past the count are unknown.
  if (diblock == 0 || diblock > getTotalNumberOfDiblocks())
    return kUnknownDiBlock;
  return static_cast<DiBlock_TYPE>(fDetId);
}

std::uint32_t DAQChannelMap::getNumberOfDCM(DiBlock_TYPE type) const {
  // Only this detector's own kind has DCMs; every diblock of it has the same number.
  if (type == kUnknownDiBlock || static_cast<int>(type) != fDetId)
    return 0;
  return fChannelMap.DCMsPerDiblock();
}

} // namespace daqchannelmap
