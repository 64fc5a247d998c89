#pragma once

#include "Geometry/GeometryBase.h"
#include "Geometry/OfflineChan.h"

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

private:
  unsigned int Columns(unsigned int cells) const { return (cells + 63) / 64; }

  GeometryBase const& fGeometry;
};

}  // namespace geo
