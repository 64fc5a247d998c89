#pragma once

#include "Geometry/View.h"
#include "veskdaq/cnv/DetId.h"

#include <string>

namespace geo {

/// The parameters that define one detector: a stack of planes of alternating views, z growing
/// with plane number, each plane a row of identical cells. Read from the text files in the
/// geometry's data folder.
///
/// File format: one "key value..." pair per line, '#' starts a comment, every key required once:
///   name <short name>            detid <number of veskdaq::cnv::DetId>
///   planes <count>               first_view X|Y     (views alternate from plane 0)
///   cells_x <cells per X plane>  cells_y <cells per Y plane>
///   cell_width <cm across>       cell_depth <cm along z>   plane_pitch <cm between plane centres>
///   beam_direction <dx> <dy> <dz>                           planes_per_diblock <count>
/// Geometry: plane p has its centre at z = (p + 0.5) * plane_pitch; cell c of a plane with n
/// cells has its centre at (c + 0.5) * cell_width - n * cell_width / 2 in the measured
/// coordinate; the detector spans x in [-cells_x * width / 2, +], y in [-cells_y * width / 2, +]
/// and z in [0, planes * plane_pitch].
struct DetectorDescription {
  std::string name;
  veskdaq::cnv::DetId detId = veskdaq::cnv::kUNKNOWN_DET;
  unsigned int planes = 0;
  View_t firstView = kX;
  unsigned int cellsX = 0;
  unsigned int cellsY = 0;
  double cellWidth = 0;
  double cellDepth = 0;
  double planePitch = 0;
  double beamDirection[3] = {0, 0, 1};
  unsigned int planesPerDiblock = 0;

  /// Reads and validates a description file; throws std::runtime_error naming the file, line
  /// and key on a missing, repeated, unknown or invalid entry.
  static DetectorDescription ReadFile(std::string const& path);
  /// The description file of a detector: "<data dir>/<short name>.geo", the data dir being the
  /// environment variable VESK_GEO_DATA_DIR or else the source tree's platform/geo/data.
  /// Throws std::invalid_argument for kUNKNOWN_DET, kNDetector and values outside the enum.
  static std::string FileFor(veskdaq::cnv::DetId detId);
  /// Short name of a detector as used in configuration and file names: "nd", "fd", "kirp",
  /// "molvtest", "testbeam", "jyxdaq"; throws std::invalid_argument for the others.
  static std::string ShortName(veskdaq::cnv::DetId detId);
  /// Inverse of ShortName (case-insensitive); throws std::invalid_argument for an unknown name.
  static veskdaq::cnv::DetId FromShortName(std::string const& name);
};

} // namespace geo
