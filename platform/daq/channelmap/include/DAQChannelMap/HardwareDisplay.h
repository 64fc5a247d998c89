#pragma once

#include "Geometry/GeometryBase.h"
#include "Geometry/HardwareChannelMap.h"

#include <cstdint>
#include <memory>

namespace daqchannelmap {

/// The hardware display of one detector: every channel drawn at x = plane, y = cell. DAQ
/// addresses are those of the geometry's channel map (geo::HardwareChannelMap: diblock and DCM
/// counted from 1, FEB and pixel from 0), so both maps always agree.
///
/// Until SetupDet is called the display knows no detector and every query fails. A query for a
/// position or address that holds no channel returns false and sets its outputs to kInvalid.
class HardwareDisplay {
public:
  /// Output value of a query that found no channel.
  static constexpr std::uint32_t kInvalid = 0xFFFFFFFFu;

  /// A display without a detector.
  HardwareDisplay();
  ~HardwareDisplay();

  /// Loads the detector of identity `detector` (1 near, 2 far, 3 KIRP, ... as
  /// veskdaq::cnv::DetId); throws std::invalid_argument for a number that names no detector.
  void SetupDet(int detector);
  /// The detector identity given to SetupDet, 0 (unknown) before.
  int DetId() const { return fDetId; }

  /// The DAQ address of display position (x, y); false when no channel is drawn there.
  bool XYToDAQ(std::uint32_t& diblock, std::uint32_t& dcm, std::uint32_t& feb, std::uint32_t& pixel,
               std::uint32_t x, std::uint32_t y) const;
  /// The display position of a DAQ address; false when the address reads no channel.
  bool DAQToXY(std::uint32_t diblock, std::uint32_t dcm, std::uint32_t feb, std::uint32_t pixel,
               std::uint32_t& x, std::uint32_t& y) const;
  /// The detector position of a DAQ address: block (the diblock), plane within the block,
  /// view (0 X, 1 Y), module (32 cells each, counted from 0 across the plane) and cell within
  /// the module; false when the address reads no channel.
  bool DAQToPlaneInBlockModCell(std::uint32_t& block, std::uint32_t& planeInBlock,
                                std::uint32_t& view, std::uint32_t& module, std::uint32_t& cell,
                                std::uint32_t diblock, std::uint32_t dcm, std::uint32_t feb,
                                std::uint32_t pixel) const;

private:
  /// The channel read at an address, or false.
  bool Channel(std::uint32_t diblock, std::uint32_t dcm, std::uint32_t feb, std::uint32_t pixel,
               geo::OfflineChan& channel) const;

  int fDetId = 0;
  std::unique_ptr<geo::GeometryBase> fGeometry;
  std::unique_ptr<geo::HardwareChannelMap> fChannelMap;
};

} // namespace daqchannelmap
