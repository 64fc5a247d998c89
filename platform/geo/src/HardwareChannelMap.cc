/*
 * Maps a detector channel, given as plane and cell, to its readout address of diblock, DCM, FEB
 * and pixel, and back, and packs an address into one 32-bit DAQ word. Offline runs the arithmetic
 * of Hardware backwards. Both refuse, with cet::exception, any channel or address the loaded
 * geometry does not have.
 */
#include "Geometry/HardwareChannelMap.h"

#include "cetlib_except/exception.h"

namespace geo {

unsigned int HardwareChannelMap::DCMsPerDiblock() const {
  return Columns(fGeometry.Description().cellsX) + Columns(fGeometry.Description().cellsY);
}

HardwareChannel HardwareChannelMap::Hardware(unsigned int plane, unsigned int cell) const {
  if (plane >= fGeometry.NPlanes() || cell >= fGeometry.Plane(plane)->Ncells())
    throw cet::exception("ChannelMap")
        << "plane " << plane << " cell " << cell << " is not a channel of detector '"
        << fGeometry.Description().name << "'\n";
  unsigned int const perDiblock = fGeometry.Description().planesPerDiblock;
  bool const isX = fGeometry.Plane(plane)->View() == kX;
  HardwareChannel address;
  // Example with 4 planes per diblock and first view Y: X plane 5, cell 100 gives diblock 5 / 4 +
  // 1 = 2, DCM 2, FEB 2 * 0 + 36 / 32 = 1 and pixel 4; diblocks and DCMs count from 1.
  address.diblock = plane / perDiblock + 1;
  // Y cells take the DCMs after the Columns(cellsX) X ones, and each DCM takes 64 cells.
  address.dcm = (isX ? 0 : Columns(fGeometry.Description().cellsX)) + cell / 64 + 1;
  // The FEB keeps the plane pair within the diblock and which 32-cell half of the DCM; the plane's
  // parity is not stored, and Offline restores it from the view.
  address.feb = 2 * ((plane % perDiblock) / 2) + (cell % 64) / 32;
  address.pixel = cell % 32;
  return address;
}

OfflineChan HardwareChannelMap::Offline(HardwareChannel const& address) const {
  DetectorDescription const& d = fGeometry.Description();
  unsigned int const xColumns = Columns(d.cellsX);
  auto const refuse = [&]() {
    return cet::exception("ChannelMap")
           << "diblock " << address.diblock << " DCM " << address.dcm << " FEB " << address.feb
           << " pixel " << address.pixel << " reads no channel of detector '" << d.name << "'\n";
  };
  if (address.diblock == 0 || address.dcm == 0 || address.dcm > DCMsPerDiblock() ||
      address.pixel >= 32 || address.feb >= d.planesPerDiblock)
    throw refuse();
  // Continuing the example with at least two X DCMs: DCM 2 is an X DCM, cell = 64 + 32 + 4 = 100,
  // and X is not the first view, so plane = 4 + 0 + 1 = 5.
  bool const isX = address.dcm <= xColumns;
  unsigned int const column = isX ? address.dcm - 1 : address.dcm - 1 - xColumns;
  unsigned int const cell = column * 64 + (address.feb % 2) * 32 + address.pixel;
  // Planes alternate views from the first view; a diblock holds an even number of planes.
  unsigned int const offset = (isX == (d.firstView == kX)) ? 0 : 1;
  unsigned long const plane = static_cast<unsigned long>(address.diblock - 1) * d.planesPerDiblock +
                              2 * (address.feb / 2) + offset;
  // Fields that pass the range checks can still name a plane or cell the geometry lacks.
  if (plane >= fGeometry.NPlanes() ||
      cell >= fGeometry.Plane(static_cast<unsigned int>(plane))->Ncells())
    throw refuse();
  return OfflineChan(static_cast<std::uint16_t>(plane), static_cast<std::uint16_t>(cell));
}

std::uint32_t HardwareChannelMap::EncodeDaqChannel(HardwareChannel const& address) {
  if (address.pixel >= 32 || address.feb >= 64 || address.dcm >= 64 || address.diblock >= 64)
    throw cet::exception("ChannelMap")
        << "diblock " << address.diblock << " DCM " << address.dcm << " FEB " << address.feb
        << " pixel " << address.pixel << " does not fit a packed DAQ channel\n";
  // Five bits of pixel, then six bits each of FEB, DCM and diblock from bit 5; diblock 2, DCM 2,
  // FEB 1 and pixel 4 pack to 4 + 32 + 4096 + 262144 = 266276.
  return address.pixel | (address.feb << 5) | (address.dcm << 11) | (address.diblock << 17);
}

} // namespace geo
