#pragma once

#include "Geometry/GeometryBase.h"
#include "Geometry/HardwareChannelMap.h"

#include <cstdint>

namespace daqchannelmap {

/// Logical (offline) channel: (plane << 16) | cell.
using lchan = std::uint32_t;
/// DAQ channel: pixel in bits 0-4, FEB in bits 5-10, DCM in bits 11-16, diblock in bits 17-22.
using dchan = std::uint32_t;
using diblock_t = std::uint32_t;
using dcm_id_t = std::uint32_t;
using feb_t = std::uint32_t;
using pixel_t = std::uint32_t;

/// The kind of a diblock. Every diblock of a detector here is alike, so the kind is the
/// detector's own (its identity as veskdaq::cnv::DetId).
enum DiBlock_TYPE : int {
  kUnknownDiBlock = 0,
  kNearDetDiBlock = 1,
  kFarDetDiBlock = 2,
  kKirpDiBlock = 3,
  kMolvTestDiBlock = 4,
  kTestBeamDiBlock = 5,
};

/// The DAQ channel map of one detector, the packed form of the geometry's channel map
/// (geo::HardwareChannelMap): diblock and DCM counted from 1, FEB and pixel from 0.
class DAQChannelMap {
public:
  /// The map of detector `detId` (veskdaq::cnv::DetId), created on first use and kept for the
  /// rest of the process; throws std::invalid_argument for an identity without a detector.
  static DAQChannelMap* getInstance(int detId);

  DAQChannelMap(const DAQChannelMap&) = delete;
  DAQChannelMap& operator=(const DAQChannelMap&) = delete;

  /// The detector identity of the map.
  int getDetId() const { return fDetId; }
  /// The DAQ channel that reads logical channel `logical`; throws cet::exception (category
  /// "ChannelMap") when the detector has no such channel.
  dchan encodeDChan(lchan logical) const;
  /// The logical channel read by `daqChannel`; throws cet::exception (category "ChannelMap")
  /// when it reads no channel of the detector.
  lchan encodeLChan(dchan daqChannel) const;
  /// The DAQ channel of an address; throws cet::exception (category "ChannelMap") when a
  /// field does not fit its bits. `detId` is accepted for the callers that name it; the
  /// packing is the same for every detector.
  static dchan encodeDChan(int detId, diblock_t diblock, dcm_id_t dcm, feb_t feb, pixel_t pixel);

  /// Fields of a DAQ channel.
  static diblock_t getDiBlock(dchan daqChannel) {
    return geo::HardwareChannelMap::DecodeDaqChannel(daqChannel).diblock;
  }
  static dcm_id_t getDCM(dchan daqChannel) {
    return geo::HardwareChannelMap::DecodeDaqChannel(daqChannel).dcm;
  }
  static feb_t getFEB(dchan daqChannel) {
    return geo::HardwareChannelMap::DecodeDaqChannel(daqChannel).feb;
  }
  static pixel_t getPixel(dchan daqChannel) {
    return geo::HardwareChannelMap::DecodeDaqChannel(daqChannel).pixel;
  }

  /// Number of diblocks of the detector (planes divided by planes per diblock, rounded up).
  std::uint32_t getTotalNumberOfDiblocks() const;
  /// The kind of the diblock of `daqChannel`: the detector's kind for diblocks 1 to
  /// getTotalNumberOfDiblocks(), kUnknownDiBlock otherwise.
  DiBlock_TYPE getDiBlockType(dchan daqChannel) const;
  /// Number of DCMs of a diblock of kind `type`; 0 for kUnknownDiBlock or a kind of another
  /// detector.
  std::uint32_t getNumberOfDCM(DiBlock_TYPE type) const;

private:
  explicit DAQChannelMap(int detId);

  int fDetId;
  geo::GeometryBase fGeometry;
  geo::HardwareChannelMap fChannelMap;
};

} // namespace daqchannelmap
