#pragma once

#include "Geometry/GeometryBase.h"
#include "Geometry/OfflineChan.h"

#include <cstdint>

namespace geo {

/// A readout address: diblock and DCM (both counted from 1), front-end board and APD pixel
/// (both counted from 0).
struct HardwareChannel {
  unsigned int diblock = 0;
  unsigned int dcm = 0;
  unsigned int feb = 0;
  unsigned int pixel = 0;
  /// Same address.
  bool operator==(HardwareChannel const&) const = default;
};

/// The bijection between detector channels (plane, cell) and readout addresses:
/// - a diblock holds planesPerDiblock consecutive planes: diblock = plane / planesPerDiblock + 1;
/// - a DCM reads a column of 64 cells of one view in its diblock: the X columns come first,
///   dcm = cell / 64 + 1 in X planes and nXColumns + cell / 64 + 1 in Y planes, with nXColumns
///   the number of 64-cell columns of an X plane;
/// - a front-end board reads 32 cells of one plane: feb = 2 * k + (cell % 64) / 32, k being the
///   plane's rank among the planes of its view in the diblock;
/// - pixel = cell % 32.
///
/// Packed forms, as raw digits carry them: the logical channel is (plane << 16) | cell; the DAQ
/// channel holds the pixel in bits 0-4, the FEB in bits 5-10, the DCM in bits 11-16 and the
/// diblock in bits 17-22.
class HardwareChannelMap {
public:
  /// The map of the geometry's current detector (kept by reference).
  explicit HardwareChannelMap(GeometryBase const& geometry) : fGeometry(geometry) {}

  /// The readout address of channel (plane, cell); throws cet::exception (category
  /// "ChannelMap") when the detector has no such channel.
  HardwareChannel Hardware(unsigned int plane, unsigned int cell) const;
  /// The channel read at `address`; throws cet::exception (category "ChannelMap") for an
  /// address that reads no channel of the detector.
  OfflineChan Offline(HardwareChannel const& address) const;
  /// Number of DCMs per diblock.
  unsigned int DCMsPerDiblock() const;

  /// The packed DAQ channel of an address; throws cet::exception (category "ChannelMap") when
  /// a field does not fit (pixel 32 or more, FEB, DCM or diblock 64 or more).
  static std::uint32_t EncodeDaqChannel(HardwareChannel const& address);
  /// The address of a packed DAQ channel (bits above 22 are ignored).
  static HardwareChannel DecodeDaqChannel(std::uint32_t daqChannel) {
    return HardwareChannel{(daqChannel >> 17) & 0x3Fu, (daqChannel >> 11) & 0x3Fu,
                           (daqChannel >> 5) & 0x3Fu, daqChannel & 0x1Fu};
  }
  /// The packed logical channel of (plane, cell).
  static std::uint32_t LogicalChannel(OfflineChan const& channel) {
    return (static_cast<std::uint32_t>(channel.Plane()) << 16) | channel.Cell();
  }
  /// The channel of a packed logical channel.
  static OfflineChan FromLogicalChannel(std::uint32_t logical) {
    return OfflineChan(static_cast<std::uint16_t>(logical >> 16),
                       static_cast<std::uint16_t>(logical & 0xFFFFu));
  }

private:
  unsigned int Columns(unsigned int cells) const { return (cells + 63) / 64; }

  GeometryBase const& fGeometry;
};

} // namespace geo
