#pragma once

/// Identity of the detectors the software knows, as the DAQ and the geometry report it.
namespace veskdaq::cnv {

/// Detector identity. The numeric values are part of stored data and must not change.
enum DetId {
  kUNKNOWN_DET = 0,
  kNEARDET = 1,
  kFARDET = 2,
  kKIRP = 3,
  kMOLVTEST = 4,
  kTESTBEAM = 5,
  kNDetector = 6,
  kJYXDAQ = 7
};

} // namespace veskdaq::cnv
