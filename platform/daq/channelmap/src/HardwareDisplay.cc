/*
 * Converts between detector positions (plane x, cell y) and DAQ hardware addresses (diblock, DCM,
 * FEB, pixel) for the one detector chosen by SetupDet. SetupDet builds the geometry and a hardware
 * channel map from it. Until SetupDet succeeds, each conversion returns false. Each conversion
 * sets its outputs to kInvalid before checking its input, so a refused call still leaves defined
 * values. Channel is the shared reverse lookup, and DAQToXY and DAQToPlaneInBlockModCell build on
 * it.
 */
#include "DAQChannelMap/HardwareDisplay.h"

#include "Geometry/PlaneGeo.h"
#include "cetlib_except/exception.h"

#include <stdexcept>
#include <string>

namespace daqchannelmap {

HardwareDisplay::HardwareDisplay() = default;
HardwareDisplay::~HardwareDisplay() = default;

void HardwareDisplay::SetupDet(int detector) {
  // Both bounds are exclusive. A throw here leaves the previous detector, map and fDetId
  // unchanged.
  if (detector <= veskdaq::cnv::kUNKNOWN_DET || detector >= veskdaq::cnv::kNDetector)
    throw std::invalid_argument("HardwareDisplay: " + std::to_string(detector) +
                                " is not a detector identity");
  // The map is built before anything is stored, so a throw while building leaves the old state
  // whole. Moving the unique_ptr afterwards keeps the geometry at the same address the map was
  // built from.
  auto geometry = std::make_unique<geo::GeometryBase>(static_cast<veskdaq::cnv::DetId>(detector));
  fChannelMap = std::make_unique<geo::HardwareChannelMap>(*geometry);
  fGeometry = std::move(geometry);
  fDetId = detector;
}

bool HardwareDisplay::XYToDAQ(std::uint32_t& diblock, std::uint32_t& dcm, std::uint32_t& feb,
                              std::uint32_t& pixel, std::uint32_t x, std::uint32_t y) const {
  diblock = dcm = feb = pixel = kInvalid;
  // The checks short-circuit in this order, so Plane(x) is only called once x is known to be a
  // valid plane.
  if (!fGeometry || x >= fGeometry->NPlanes() || y >= fGeometry->Plane(x)->Ncells())
    return false;
  geo::HardwareChannel const address = fChannelMap->Hardware(x, y);
  diblock = address.diblock;
  dcm = address.dcm;
  feb = address.feb;
  pixel = address.pixel;
  return true;
}

bool HardwareDisplay::Channel(std::uint32_t diblock, std::uint32_t dcm, std::uint32_t feb,
                              std::uint32_t pixel, geo::OfflineChan& channel) const {
  if (!fChannelMap)
    return false;
  // Addresses outside the map make Offline throw cet::exception; the catch turns that into false
  // and leaves `channel` as passed in.
  try {
    channel = fChannelMap->Offline(geo::HardwareChannel{diblock, dcm, feb, pixel});
  } catch (cet::exception const&) {
    return false;
  }
  return true;
}

bool HardwareDisplay::DAQToXY(std::uint32_t diblock, std::uint32_t dcm, std::uint32_t feb,
                              std::uint32_t pixel, std::uint32_t& x, std::uint32_t& y) const {
  x = y = kInvalid;
  geo::OfflineChan channel(0, 0);
  if (!Channel(diblock, dcm, feb, pixel, channel))
    return false;
  x = channel.Plane();
  y = channel.Cell();
  return true;
}

bool HardwareDisplay::DAQToPlaneInBlockModCell(std::uint32_t& block, std::uint32_t& planeInBlock,
                                               std::uint32_t& view, std::uint32_t& module,
                                               std::uint32_t& cell, std::uint32_t diblock,
                                               std::uint32_t dcm, std::uint32_t feb,
                                               std::uint32_t pixel) const {
  block = planeInBlock = view = module = cell = kInvalid;
  geo::OfflineChan channel(0, 0);
  if (!Channel(diblock, dcm, feb, pixel, channel))
    return false;
  unsigned int const plane = channel.Plane();
  block = diblock;
  // For plane 5 and cell 40 on a detector with 64 planes per diblock, this gives planeInBlock 5,
  // module 40/32 = 1 and cell 40%32 = 8. View is 0 for X planes and 1 for any other view.
  planeInBlock = plane % fGeometry->Description().planesPerDiblock;
  view = fGeometry->Plane(plane)->View() == geo::kX ? 0 : 1;
  module = channel.Cell() / 32;
  cell = channel.Cell() % 32;
  return true;
}

} // namespace daqchannelmap
