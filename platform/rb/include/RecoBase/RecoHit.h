#pragma once

template <class T> struct DictionaryAccess;

namespace rb {

/// A calibrated hit: its position (cm), its light corrected for attenuation (photo-electrons as
/// if deposited next to the readout) and its energy (GeV). An uncalibrated hit has
/// IsCalibrated() false and zero energy.
class RecoHit {
public:
  /// An uncalibrated hit.
  RecoHit() = default;
  /// A calibrated hit at (x, y, z) with corrected light `peCorr`, energy `gev` and time `tns`.
  RecoHit(double x, double y, double z, float peCorr, float gev, float tns)
      : fX(x), fY(y), fZ(z), fPECorr(peCorr), fGeV(gev), fT(tns), fCalibrated(true) {}

  /// Whether a calibration was available for the hit's channel.
  bool IsCalibrated() const { return fCalibrated; }
  /// Deposited energy (GeV); 0 when uncalibrated.
  float GeV() const { return fGeV; }
  /// Photo-electrons corrected for the attenuation in the fibre.
  float PECorr() const { return fPECorr; }
  /// Position (cm).
  double X() const { return fX; }
  double Y() const { return fY; }
  double Z() const { return fZ; }
  /// Time of the deposit (ns): the hit time less the time the light spent in the fibre.
  float T() const { return fT; }

private:
  friend struct ::DictionaryAccess<RecoHit>;
  double fX = 0;
  double fY = 0;
  double fZ = 0;
  float fPECorr = 0;
  float fGeV = 0;
  float fT = 0;
  bool fCalibrated = false;
};

} // namespace rb
